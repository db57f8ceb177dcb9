// Keeps what a library prints on standard error from the user while a call
// runs: libpng and OpenCV's FFmpeg backend print straight to the stream, past
// OpenCV's log level, about files and codes the demo then reports itself.
#pragma once

namespace demo {

class QuietStderr {
 public:
  QuietStderr();   // from here on, standard error goes to /dev/null
  ~QuietStderr();  // and back to where it went before
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace demo
