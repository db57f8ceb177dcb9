#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace demo {

std::string InputFileProblem(const std::string& path) {
  const std::string prefix = "cannot read " + path + ": ";
  struct stat file;
  if (stat(path.c_str(), &file) != 0)
    return prefix + (errno == ENOENT ? "no such file" : std::strerror(errno));
  if (S_ISDIR(file.st_mode)) return prefix + "it is a folder, not an image or video file";
  if (S_ISFIFO(file.st_mode))
    return prefix + "it is a FIFO, not an image or video file (reading it would wait for a writer)";
  if (!S_ISREG(file.st_mode) && !S_ISCHR(file.st_mode) && !S_ISBLK(file.st_mode))
    return prefix + "not a regular file or device";
  // OpenCV tells only that it could not open a file; the system says why.
  // O_NONBLOCK: a device must not hold the check up.
  const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return prefix + std::strerror(errno);
  close(opened);
  return "";
}

}  // namespace demo
