// What the demo tells its user: one line per step on standard output, a
// progress line that rewrites itself on a terminal, errors on standard error.
// Once standard output is closed (its reader has gone), nothing more is
// printed there and the work goes on; SIGPIPE must be ignored for that.
#pragma once

#include <chrono>
#include <string>

namespace demo {

class Console {
 public:
  explicit Console(bool quiet);

  void Line(const std::string& text);   // nothing in quiet mode
  void Error(const std::string& text);  // always, as "korvane-demo: text"

  // Frames done of total (total <= 0: unknown) and the rate so far; drawn in
  // place at most ten times a second, and only on a terminal.
  void Progress(long done, long total, double fps);
  void EndProgress();

 private:
  bool Print(const char* text);  // false, and no more output, once stdout is closed

  bool quiet_;
  bool terminal_;
  bool outputClosed_ = false;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace demo
