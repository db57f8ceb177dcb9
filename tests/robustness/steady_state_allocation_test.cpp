// A host feeding images of one size and type over and over causes no heap
// allocation after the first call of each operation. The same OpenCV call,
// made directly into a reused cv::Mat, is counted alongside: what OpenCV does
// inside its own call is told apart from what the library adds.
//
// OpenCV's thread pool is set to one thread while counting: its parallel_for_
// allocates a job record per parallel run, a varying number of times per call,
// which belongs to OpenCV and would only blur the count.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

constexpr int kCalls = 20;
const uint8_t kLower[3] = {20, 40, 60};
const uint8_t kUpper[3] = {200, 180, 160};

struct SteadyCase {
  std::string name;
  int type;
  // The OpenCV call itself allocates on every call, measured directly:
  // cv::dilate and cv::erode build their morphology filter per call, and
  // cv::inRange converts its Scalar bounds in a heap buffer per call.
  bool openCvAllocates;
  std::function<void(const KorvaneTable&, ImageInfo*)> viaTable;
  std::function<void(const cv::Mat&, cv::Mat&)> direct;
};

std::vector<SteadyCase> Cases() {
  std::vector<SteadyCase> cases;
  for (int type : {CV_8UC1, CV_8UC3}) {
    const std::string suffix = type == CV_8UC1 ? "_8UC1" : "_8UC3";
    auto add = [&](const char* name, auto viaTable, auto direct) {
      const std::string op = name;
      const bool openCvAllocates = op == "Dilate" || op == "Erode" || op == "MaskInRange";
      cases.push_back({op + suffix, type, openCvAllocates, viaTable, direct});
    };
    add(
        "FlipVertical", [](const KorvaneTable& t, ImageInfo* i) { t.FlipVertical(t.processor, i); },
        [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); });
    add(
        "FlipHorizontal", [](const KorvaneTable& t, ImageInfo* i) { t.FlipHorizontal(t.processor, i); },
        [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 1); });
    add(
        "Invert", [](const KorvaneTable& t, ImageInfo* i) { t.Invert(t.processor, i); },
        [](const cv::Mat& s, cv::Mat& d) { cv::bitwise_not(s, d); });
    add(
        "Dilate", [](const KorvaneTable& t, ImageInfo* i) { t.Dilate(t.processor, i); },
        [](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, cv::Mat()); });
    add(
        "Erode", [](const KorvaneTable& t, ImageInfo* i) { t.Erode(t.processor, i); },
        [](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, cv::Mat()); });
    add(
        "ThresholdFixed", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdFixed(t.processor, i, 100); },
        [](const cv::Mat& s, cv::Mat& d) { cv::threshold(s, d, 100, 255, cv::THRESH_BINARY); });
    add(
        "MaskInRange",
        [](const KorvaneTable& t, ImageInfo* i) { t.MaskInRange(t.processor, i, kLower, kUpper); },
        [](const cv::Mat& s, cv::Mat& d) {
          const cv::Scalar lower =
              s.channels() == 1 ? cv::Scalar(kLower[0]) : cv::Scalar(kLower[2], kLower[1], kLower[0]);
          const cv::Scalar upper =
              s.channels() == 1 ? cv::Scalar(kUpper[0]) : cv::Scalar(kUpper[2], kUpper[1], kUpper[0]);
          cv::inRange(s, lower, upper, d);
        });
    if (type == CV_8UC1) {
      add(
          "ThresholdOtsu", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdOtsu(t.processor, i); },
          [](const cv::Mat& s, cv::Mat& d) {
            cv::threshold(s, d, 0, 255, cv::THRESH_OTSU | cv::THRESH_BINARY);
          });
    } else {
      add(
          "ToGray", [](const KorvaneTable& t, ImageInfo* i) { t.ToGray(t.processor, i); },
          [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BGR2GRAY); });
    }
  }
  // Four channels: the stated exception. The fourth channel is dropped into a
  // temporary on every call; the library adds nothing beyond that temporary.
  cases.push_back({"MaskInRange_8UC4", CV_8UC4, true,
                   [](const KorvaneTable& t, ImageInfo* i) { t.MaskInRange(t.processor, i, kLower, kUpper); },
                   [](const cv::Mat& s, cv::Mat& d) {
                     cv::Mat temporary;
                     cv::cvtColor(s, temporary, cv::COLOR_BGRA2BGR);
                     cv::inRange(temporary, cv::Scalar(kLower[2], kLower[1], kLower[0]),
                                 cv::Scalar(kUpper[2], kUpper[1], kUpper[0]), d);
                   }});
  return cases;
}

cv::Mat MakeInput(int type) {
  cv::Mat m(480, 640, type);
  cv::randu(m, 0, 256);
  return m;
}

void PrintTo(const SteadyCase& c, std::ostream* out) { *out << c.name; }

class SteadyStateAllocation : public ::testing::TestWithParam<SteadyCase> {
 protected:
  static void SetUpTestSuite() {
    threads = cv::getNumThreads();
    cv::setNumThreads(1);
  }
  static void TearDownTestSuite() { cv::setNumThreads(threads); }
  static inline int threads = 0;
};

TEST_P(SteadyStateAllocation, RepeatedCallsAllocateNothingBeyondOpenCv) {
  const SteadyCase& c = GetParam();
  const cv::Mat input = MakeInput(c.type);
  Processor p;

  auto callThroughTable = [&] {
    ImageInfo info = Describe(input);
    c.viaTable(*p, &info);
  };
  ImageInfo first = Describe(input);
  c.viaTable(*p, &first);  // the first call sizes the result member
  if (first.data == input.data) GTEST_SKIP() << c.name << " gives no result in this build";
  const uint64_t viaTable = heap::CountAllocations([&] {
    for (int i = 0; i < kCalls; ++i) callThroughTable();
  });

  cv::Mat reused;
  c.direct(input, reused);
  const uint64_t direct = heap::CountAllocations([&] {
    for (int i = 0; i < kCalls; ++i) c.direct(input, reused);
  });

  RecordProperty("allocations_via_table", static_cast<int>(viaTable));
  RecordProperty("allocations_direct_opencv", static_cast<int>(direct));
  if (direct != 0) {
    std::printf("[ note ] %s: the direct OpenCV calls allocate %.1f times per call\n", c.name.c_str(),
                static_cast<double>(direct) / kCalls);
  }
  EXPECT_EQ(viaTable, direct) << "allocations the library adds over " << kCalls << " calls";
  if (!c.openCvAllocates) {
    EXPECT_EQ(viaTable, 0u) << "allocations over " << kCalls << " steady-state calls";
  }
}

INSTANTIATE_TEST_SUITE_P(BasicAndMask, SteadyStateAllocation, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane_test
