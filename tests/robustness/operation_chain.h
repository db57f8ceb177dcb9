// The chain of operations the thread and lifetime tests run on one processor:
// every image operation family, each step's result copied out of processor
// memory so runs can be compared.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "support/korvane_library.h"

namespace korvane_test {

struct ChainStep {
  std::string name;
  // Runs the step on `input` through the table and returns a copy of the result.
  std::function<cv::Mat(const KorvaneTable&, const cv::Mat& input)> run;
};

inline cv::Mat RunImageOp(const KorvaneTable& t, const cv::Mat& input,
                          const std::function<void(const KorvaneTable&, ImageInfo*)>& op) {
  ImageInfo info = Describe(input);
  op(t, &info);
  return View(info).clone();
}

// The basic operations and the range mask on a colour input; the single-channel
// steps work on the gray result, as a host pipeline would.
inline std::vector<ChainStep> ImageChain() {
  static const uint8_t lower[3] = {30, 30, 30};
  static const uint8_t upper[3] = {220, 200, 180};
  using Op = std::function<void(const KorvaneTable&, ImageInfo*)>;
  auto step = [](const char* name, Op op, bool onGray) {
    return ChainStep{name, [op, onGray](const KorvaneTable& t, const cv::Mat& colour) {
                       if (!onGray) return RunImageOp(t, colour, op);
                       ImageInfo info = Describe(colour);
                       t.ToGray(t.processor, &info);  // result stays in the processor's gray
                       op(t, &info);
                       return View(info).clone();
                     }};
  };
  return {
      step("FlipVertical", [](const KorvaneTable& t, ImageInfo* i) { t.FlipVertical(t.processor, i); }, false),
      step("FlipHorizontal", [](const KorvaneTable& t, ImageInfo* i) { t.FlipHorizontal(t.processor, i); }, false),
      step("Invert", [](const KorvaneTable& t, ImageInfo* i) { t.Invert(t.processor, i); }, false),
      step("Dilate", [](const KorvaneTable& t, ImageInfo* i) { t.Dilate(t.processor, i); }, false),
      step("Erode", [](const KorvaneTable& t, ImageInfo* i) { t.Erode(t.processor, i); }, false),
      step("ToGray", [](const KorvaneTable& t, ImageInfo* i) { t.ToGray(t.processor, i); }, false),
      step("ThresholdOtsu", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdOtsu(t.processor, i); }, true),
      step("ThresholdFixed", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdFixed(t.processor, i, 90); }, true),
      step("MaskInRange", [](const KorvaneTable& t, ImageInfo* i) { t.MaskInRange(t.processor, i, lower, upper); },
           false),
  };
}

// A deterministic colour picture per seed: blobs on a gradient, so every
// operation has edges and regions to work on.
inline cv::Mat MakeScene(int seed, cv::Size size = {160, 120}) {
  cv::Mat m(size, CV_8UC3);
  cv::RNG rng(static_cast<uint64_t>(seed) * 7919 + 1);
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  for (int i = 0; i < 6; ++i) {
    const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
    const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
    cv::circle(m, centre, rng.uniform(5, 25), colour, cv::FILLED);
  }
  return m;
}

}  // namespace korvane_test
