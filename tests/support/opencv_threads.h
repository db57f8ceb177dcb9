// OpenCV's worker pool set to a number of threads for a scope, and restored
// after it. Without gtest, for benchmarks too; tests that need it for the
// whole program use opencv_single_thread.h.
#pragma once

#include <opencv2/core.hpp>

namespace korvane_test {

class ScopedOpenCvThreads {
 public:
  explicit ScopedOpenCvThreads(int threads) : saved_(cv::getNumThreads()) { cv::setNumThreads(threads); }
  ~ScopedOpenCvThreads() { cv::setNumThreads(saved_); }
  ScopedOpenCvThreads(const ScopedOpenCvThreads&) = delete;
  ScopedOpenCvThreads& operator=(const ScopedOpenCvThreads&) = delete;

 private:
  int saved_;
};

}  // namespace korvane_test
