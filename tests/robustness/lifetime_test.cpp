// Thousands of create, use, release cycles, each processor left holding what a
// host leaves behind: every result image filled, and in the video cycles an
// open source and an open writer with a frame recorded. Release must free and
// close all of it: with the counting heap (normal builds) the blocks held stay
// level from cycle to cycle; under AddressSanitizer, LeakSanitizer checks the
// same at exit.
#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include "operation_chain.h"
#include "support/opencv_single_thread.h"
#include "support/video_fixtures.h"

#if KORVANE_COUNTING_HEAP
#  include "support/counting_allocator.h"
#endif

namespace korvane_test {
namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 2000;

#if KORVANE_COUNTING_HEAP
// OpenCV's worker pool grows on demand, and each new worker keeps some memory
// of its own for the life of the process; with the pool at one thread the
// count of blocks held depends on the processors alone.
const auto* const kOneOpenCvThread = RunOpenCvOnOneThread();
#endif

// The QR reader is the slow step: it runs on every tenth cycle, so a few
// hundred processors read two codes one after the other, replacing the first
// reading's text and corner buffers, and are released holding the second's.
// (A build that cannot decode only checks that the reader finds nothing.)
constexpr int kQrEvery = 10;

void RunChain(const KorvaneTable& t, const std::vector<ChainStep>& chain, const cv::Mat& scene, int cycle) {
  for (const ChainStep& step : chain) {
    if (IsQrStep(step) && cycle % kQrEvery != 0) continue;
    const cv::Mat result = step.run(t, scene);
    ASSERT_FALSE(result.empty()) << step.name;
  }
}

void Cycle(const std::vector<ChainStep>& chain, const cv::Mat& scene, int cycle) {
  Processor p;
  RunChain(*p, chain, scene, cycle);
}

// Source and writer are left open for Release to close.
void VideoCycle(const std::vector<ChainStep>& chain, const std::string& source, const std::string& output,
                int cycle) {
  Processor p;
  ASSERT_TRUE(p->OpenVideo(p.get(), source.c_str(), 1));
  ImageInfo frame{};
  ASSERT_TRUE(p->ReadFrame(p.get(), &frame));
  ASSERT_TRUE(p->OpenWriter(p.get(), output.c_str(), FourCc("MJPG"), 10.0, frame.width, frame.height, true));
  p->WriteFrame(p.get());
  RunChain(*p, chain, View(frame).clone(), cycle);
}

TEST(Lifetime, ThousandsOfCyclesHoldNoMemory) {
  const std::vector<ChainStep> chain = ImageChain();
  const cv::Mat scene = MakeScene(1, {64, 48});
  for (int i = 0; i < kWarmUpCycles; ++i) Cycle(chain, scene, i);
#if KORVANE_COUNTING_HEAP
  const int64_t held = heap::LiveBlocks();
#endif
  for (int i = 0; i < kCycles && !HasFatalFailure(); ++i) Cycle(chain, scene, i);
#if KORVANE_COUNTING_HEAP
  EXPECT_EQ(heap::LiveBlocks(), held) << "blocks held after " << kCycles << " more cycles";
#endif
}

TEST(Lifetime, CyclesWithOpenSourceAndWriterHoldNoMemory) {
  constexpr int kVideoWarmUp = 20;
  constexpr int kVideoCycles = 1000;
  TempDir dir;
  const std::string source = MakeVideo(dir.path(), Codec::Mjpeg, 3, {64, 48});
  const std::string output = dir.File("left-open.avi");
  const std::vector<ChainStep> chain = ImageChain();
  for (int i = 0; i < kVideoWarmUp; ++i) VideoCycle(chain, source, output, i);
#if KORVANE_COUNTING_HEAP
  const int64_t held = heap::LiveBlocks();
#endif
  for (int i = 0; i < kVideoCycles && !HasFatalFailure(); ++i) VideoCycle(chain, source, output, i);
#if KORVANE_COUNTING_HEAP
  EXPECT_EQ(heap::LiveBlocks(), held) << "blocks held after " << kVideoCycles << " more cycles";
#endif
  // The last processor's release completed its recording.
  cv::VideoCapture recorded(output, cv::CAP_ANY);
  cv::Mat frame;
  EXPECT_TRUE(recorded.read(frame));
}

}  // namespace
}  // namespace korvane_test
