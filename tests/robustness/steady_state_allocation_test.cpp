// A host feeding images of one size and type over and over causes no heap
// allocation after the first call of each operation. The same OpenCV call,
// made directly into a reused cv::Mat, is counted alongside: what OpenCV does
// inside its own call is told apart from what the library adds.
//
// OpenCV's thread pool is set to one thread for the whole program: its
// parallel_for_ allocates a job record per parallel run, a varying number of
// times per call, which belongs to OpenCV and would only blur the count.
#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "support/counting_allocator.h"
#include "support/image_operations.h"
#include "support/korvane_library.h"
#include "support/opencv_single_thread.h"

namespace korvane_test {
namespace {

constexpr int kCalls = 20;

struct SteadyCase {
  std::string name;
  const ImageOperation* op;
  int type;
};

// The OpenCV call itself allocates on every call, measured directly:
// cv::dilate and cv::erode build their morphology filter per call, and
// cv::inRange converts its Scalar bounds in a heap buffer per call.
bool OpenCvAllocates(KorvaneSlot slot) {
  return slot == KORVANE_SLOT_DILATE || slot == KORVANE_SLOT_ERODE || slot == KORVANE_SLOT_MASK_IN_RANGE;
}

// Every operation with a direct OpenCV counterpart, on the 8-bit one- and
// three-channel images it takes. MaskInRange also on four channels, the
// stated exception: the fourth channel is dropped into a temporary on every
// call; the library adds nothing beyond that temporary.
std::vector<SteadyCase> Cases() {
  std::vector<SteadyCase> cases;
  for (int type : {CV_8UC1, CV_8UC3}) {
    for (const ImageOperation& op : ImageOperations()) {
      if (op.direct && op.Accepts(type))
        cases.push_back({std::string(op.name) + "_" + TypeName(type), &op, type});
    }
  }
  cases.push_back({"MaskInRange_8UC4", &ImageOperationAt(KORVANE_SLOT_MASK_IN_RANGE), CV_8UC4});
  return cases;
}

cv::Mat MakeInput(int type) {
  cv::Mat m(480, 640, type);
  cv::randu(m, 0, 256);
  return m;
}

void PrintTo(const SteadyCase& c, std::ostream* out) { *out << c.name; }

const auto* const kOneOpenCvThread = RunOpenCvOnOneThread();

class SteadyStateAllocation : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyStateAllocation, RepeatedCallsAllocateNothingBeyondOpenCv) {
  const SteadyCase& c = GetParam();
  const cv::Mat input = MakeInput(c.type);
  Processor p;

  auto callThroughTable = [&] {
    ImageInfo info = Describe(input);
    c.op->Run(*p, &info);
  };
  ImageInfo first = Describe(input);
  c.op->Run(*p, &first);  // the first call sizes the result member
  if (first.data == input.data) GTEST_SKIP() << c.name << " gives no result in this build";
  const uint64_t viaTable = heap::CountAllocations([&] {
    for (int i = 0; i < kCalls; ++i) callThroughTable();
  });

  cv::Mat reused;
  c.op->direct(input, reused, {});
  const uint64_t direct = heap::CountAllocations([&] {
    for (int i = 0; i < kCalls; ++i) c.op->direct(input, reused, {});
  });

  RecordProperty("allocations_via_table", static_cast<int>(viaTable));
  RecordProperty("allocations_direct_opencv", static_cast<int>(direct));
  if (direct != 0) {
    std::printf("[ note ] %s: the direct OpenCV calls allocate %.1f times per call\n", c.name.c_str(),
                static_cast<double>(direct) / kCalls);
  }
  EXPECT_EQ(viaTable, direct) << "allocations the library adds over " << kCalls << " calls";
  if (!OpenCvAllocates(c.op->slot)) {
    EXPECT_EQ(viaTable, 0u) << "allocations over " << kCalls << " steady-state calls";
  }
}

INSTANTIATE_TEST_SUITE_P(BasicAndMask, SteadyStateAllocation, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane_test
