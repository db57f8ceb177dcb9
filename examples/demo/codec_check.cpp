#include "codec_check.h"

#include <unistd.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <system_error>

#include "quiet_stderr.h"

namespace demo {

bool CanRecordWith(const std::string& fourcc, const std::string& extension) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::path folder = fs::temp_directory_path(code);
  if (code) return true;  // nowhere to try: the real writer will tell
  const fs::path scratch = folder / ("korvane-demo-codec-" + std::to_string(getpid()) + extension);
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
  fs::remove(scratch, code);
  return opened;
}

}  // namespace demo
