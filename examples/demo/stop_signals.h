// Ctrl-C, SIGTERM and SIGHUP during a recording end its loop instead of the
// process, so that the result video is completed and checked.
#pragma once

#include <csignal>

namespace demo {

class StopSignals {
 public:
  StopSignals();   // catches the three signals; one the demo was started ignoring stays ignored
  ~StopSignals();  // and gives them back what they had
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Whether one of them has arrived since construction.
  bool Stopped() const;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[sizeof kSignals / sizeof kSignals[0]];
};

}  // namespace demo
