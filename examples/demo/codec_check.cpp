#include "codec_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <system_error>

#include "quiet_stderr.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// The output folder, or the nearest folder above it that exists: the trial
// must not make the output folder, since a refused code is a bad argument.
fs::path TrialFolder(const std::string& outputFolder) {
  std::error_code code;
  fs::path folder = fs::absolute(outputFolder, code);
  if (code) folder = outputFolder;
  while (!fs::is_directory(folder, code) && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace

bool CanRecordWith(const std::string& fourcc, const std::string& extension, const std::string& outputFolder) {
  const fs::path scratch =
      TrialFolder(outputFolder) / (".korvane-demo-codec-" + std::to_string(getpid()) + extension);
  // Where no file can be made at all, the writer's answer says nothing about
  // the code: the output folder's own check reports the folder.
  const int file = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0) return true;
  close(file);
  bool opened = false;
  {
    // FFmpeg's backend prints "tag ... is not found" itself for unknown codes.
    QuietStderr quiet;
    try {
      cv::VideoWriter writer(scratch.string(),
                             cv::VideoWriter::fourcc(fourcc[0], fourcc[1], fourcc[2], fourcc[3]), 25.0,
                             cv::Size(64, 64), true);
      opened = writer.isOpened();
    } catch (const cv::Exception&) {
      opened = false;
    }
  }
  std::error_code code;
  fs::remove(scratch, code);
  return opened;
}

}  // namespace demo
