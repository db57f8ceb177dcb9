// OpenCV's worker pool at one thread for a whole test program. The library
// shares the process's OpenCV, so the pool's threads run parts of its calls;
// tests whose measure the pool would blur (heap counts, blocks held, thread
// sanitizer reports) register this environment at namespace scope:
//   const auto* const kOneOpenCvThread = korvane_test::RunOpenCvOnOneThread();
// Every file of a program may do so; it is registered once.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "support/opencv_threads.h"

namespace korvane_test {

class OpenCvSingleThread : public ::testing::Environment {
 public:
  void SetUp() override { threads_.emplace(1); }
  void TearDown() override { threads_.reset(); }

 private:
  std::optional<ScopedOpenCvThreads> threads_;
};

inline const ::testing::Environment* RunOpenCvOnOneThread() {
  static const ::testing::Environment* const environment =
      ::testing::AddGlobalTestEnvironment(new OpenCvSingleThread);
  return environment;
}

}  // namespace korvane_test
