// ReadFrame on a file, after the first frame: the library adds no allocation
// to what OpenCV's own read (and the 1 ms HighGUI wait that ReadFrame gives the
// host) makes. Both read the same frames of the same file, counted alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <opencv2/highgui.hpp>
#include <opencv2/videoio.hpp>

#include "support/counting_allocator.h"
#include "support/korvane_library.h"
#include "support/opencv_single_thread.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

constexpr int kFrames = 24;

// As in the image operation counts: no pool jobs.
const auto* const kOneOpenCvThread = RunOpenCvOnOneThread();

class ReadFrameAllocation : public ::testing::TestWithParam<Codec> {};

TEST_P(ReadFrameAllocation, FramesAfterTheFirstAllocateNothingBeyondOpenCv) {
  TempDir dir;
  const std::string path = MakeVideo(dir.path(), GetParam(), kFrames + 1, {320, 240});

  Processor p;
  ASSERT_TRUE(p->OpenVideo(p.get(), path.c_str(), 1));
  ImageInfo info{};
  ASSERT_TRUE(p->ReadFrame(p.get(), &info));  // the first frame sizes `frame`
  int read = 0;
  const uint64_t viaTable = heap::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) read += p->ReadFrame(p.get(), &info) ? 1 : 0;
  });
  ASSERT_EQ(read, kFrames);

  cv::VideoCapture capture(path, cv::CAP_ANY);
  cv::Mat frame;
  ASSERT_TRUE(capture.read(frame));
  cv::waitKey(1);
  const uint64_t direct = heap::CountAllocations([&] {
    for (int i = 0; i < kFrames; ++i) {
      capture.read(frame);
      cv::waitKey(1);
    }
  });

  RecordProperty("allocations_via_table", static_cast<int>(viaTable));
  RecordProperty("allocations_direct_opencv", static_cast<int>(direct));
  std::printf("[ note ] ReadFrame %s: %.1f allocations per frame, direct OpenCV read %.1f\n",
              CodecName(GetParam()), static_cast<double>(viaTable) / kFrames,
              static_cast<double>(direct) / kFrames);
  EXPECT_EQ(viaTable, direct) << "allocations the library adds over " << kFrames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Codecs, ReadFrameAllocation,
                         ::testing::Values(Codec::H264, Codec::Mjpeg, Codec::Ffv1),
                         [](const auto& info) { return std::string(CodecName(info.param)); });

}  // namespace
}  // namespace korvane_test
