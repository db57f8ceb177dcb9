// What the demo tells its user: one line per step on standard output, a
// progress line that rewrites itself on a terminal, errors on standard error.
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
  bool quiet_;
  bool terminal_;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace demo
