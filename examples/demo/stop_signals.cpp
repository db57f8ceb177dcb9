/*
 * Turns the signals of kSignals into one flag for the whole process, which a loop polls through
 * Stopped, and restores the earlier handling when the object is destroyed.
 */
#include "stop_signals.h"

#include <cstring>
#include <iterator>

namespace demo {
namespace {

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void OnStopSignal(int) { stopRequested = 1; }

}  // namespace

StopSignals::StopSignals() {
  stopRequested = 0;
  struct sigaction catcher;
  std::memset(&catcher, 0, sizeof catcher);
  catcher.sa_handler = OnStopSignal;
  sigemptyset(&catcher.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    // A null new action only reads the present one, so previous_ is filled before this signal's
    // handling changes.
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // nohup and background jobs start with the signal ignored: they mean it.
    if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &catcher, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool StopSignals::Stopped() const { return stopRequested != 0; }

}  // namespace demo
