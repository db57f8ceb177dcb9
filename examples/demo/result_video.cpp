#include "result_video.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>

#include "quiet_stderr.h"

namespace demo {
namespace {

// What a file that is not a regular one is, for a message.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, ";
  if (S_ISCHR(mode)) return "a character device, ";
  if (S_ISBLK(mode)) return "a block device, ";
  if (S_ISFIFO(mode)) return "a FIFO, ";
  if (S_ISSOCK(mode)) return "a socket, ";
  return "";
}

}  // namespace

std::string RecordingDestinationProblem(const std::string& path) {
  struct stat file;
  if (stat(path.c_str(), &file) != 0 || S_ISREG(file.st_mode)) return "";
  // A device or FIFO takes the frames without leaving a file a reader could check.
  return "cannot record " + path + ": it is " + KindOf(file.st_mode) + "not a regular file";
}

std::string WhyFileCannotGrow(const std::string& path) {
  struct stat file;
  if (stat(path.c_str(), &file) != 0) return "";  // not written yet: the writer may still hold the frames
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<unsigned long long>(file.st_size) >= static_cast<unsigned long long>(limit.rlim_cur))
    return "the file reached this process's file size limit of " + std::to_string(limit.rlim_cur) +
           " bytes (ulimit -f)";
  struct statvfs system;
  // root may fill the blocks kept back for it; everyone else stops at f_bavail.
  if (statvfs(path.c_str(), &system) == 0 && system.f_blocks > 0 &&
      (geteuid() == 0 ? system.f_bfree : system.f_bavail) == 0)
    return "the file system is full";
  return "";
}

double RecordingFps(double sourceFps) {
  return sourceFps >= 0.01 && sourceFps < 1000 ? sourceFps : kFallbackFps;  // false for NaN too
}

StoredVideo ReadBackVideo(const KorvaneTable& table, const std::string& path) {
  KorvaneProcessor* processor = table.processor;
  StoredVideo stored;
  QuietStderr quiet;  // FFmpeg's decoders report the damage of a cut-off file themselves
  if (table.OpenVideo(processor, path.c_str(), 1)) {
    ImageInfo frame;
    std::memset(&frame, 0, sizeof frame);
    for (; table.ReadFrame(processor, &frame); ++stored.frames) {
      if (stored.frames == 0) {
        stored.width = frame.width;
        stored.height = frame.height;
      }
    }
  }
  table.CloseCapture(processor);
  return stored;
}

}  // namespace demo
