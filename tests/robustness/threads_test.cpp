// Distinct processors on distinct threads at once: every thread runs the whole
// chain many times on its own pictures, and each result equals what a single
// thread computed for the same picture beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <opencv2/videoio.hpp>
#include <string>
#include <thread>
#include <vector>

#include "operation_chain.h"
#include "support/opencv_single_thread.h"
#include "support/video_fixtures.h"

#if defined(__SANITIZE_THREAD__)
#  define KORVANE_UNDER_TSAN 1
#elif defined(__has_feature)
#  if __has_feature(thread_sanitizer)
#    define KORVANE_UNDER_TSAN 1
#  endif
#endif

namespace korvane_test {
namespace {

#if KORVANE_UNDER_TSAN
// OpenCV runs parts of some calls (the labelling of LabelComponents) on its
// TBB worker pool, whose hand-offs happen in uninstrumented code that
// ThreadSanitizer cannot see, so it reports every buffer passed between a
// worker and the caller. With the pool at one thread, the only threads in the
// process are the test's own, and any report concerns the library or the test.
const auto* const kOneOpenCvThread = RunOpenCvOnOneThread();
#endif

constexpr int kThreads = 6;
constexpr int kScenesPerThread = 3;
constexpr int kRounds = 8;

using Results = std::vector<cv::Mat>;  // one per chain step

Results RunChain(const KorvaneTable& t, const std::vector<ChainStep>& chain, const cv::Mat& scene) {
  Results results;
  for (const ChainStep& step : chain) results.push_back(step.run(t, scene));
  return results;
}

TEST(Threads, ProcessorsOnSeparateThreadsMatchSingleThreadedResults) {
  const std::vector<ChainStep> chain = ImageChain();
  std::vector<std::vector<cv::Mat>> scenes(kThreads);
  std::vector<std::vector<Results>> expected(kThreads);
  {
    Processor reference;
    for (int t = 0; t < kThreads; ++t) {
      for (int s = 0; s < kScenesPerThread; ++s) {
        scenes[t].push_back(MakeScene(t * kScenesPerThread + s));
        expected[t].push_back(RunChain(*reference, chain, scenes[t].back()));
        for (size_t i = 0; i < chain.size(); ++i)
          ASSERT_FALSE(expected[t].back()[i].empty()) << chain[i].name;
      }
    }
  }

  // Mismatches are collected per thread and checked on the main thread.
  std::vector<std::vector<std::string>> mismatches(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Processor p;
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();  // start together
      for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < kScenesPerThread; ++s) {
          const Results got = RunChain(*p, chain, scenes[t][s]);
          for (size_t i = 0; i < chain.size(); ++i) {
            if (!chain[i].same(got[i], expected[t][s][i])) {
              mismatches[t].push_back(chain[i].name + " round " + std::to_string(round) + " scene " +
                                      std::to_string(s));
            }
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << " first mismatch: " << mismatches[t].front();
  }
}

// What one processor makes of one file: each frame as read, its Otsu binary
// image (through ToGray), and the frames as the writer recorded them.
struct VideoRun {
  std::vector<cv::Mat> frames;
  std::vector<cv::Mat> binaries;
  std::vector<cv::Mat> recorded;
};

constexpr int kVideoFrames = 20;
const cv::Size kVideoSize{160, 120};

VideoRun RunVideo(const std::string& source, const std::string& output) {
  VideoRun run;
  {
    Processor p;
    if (!p->OpenVideo(p.get(), source.c_str(), 1)) return run;
    if (!p->OpenWriter(p.get(), output.c_str(), FourCc("MJPG"), 25.0, kVideoSize.width, kVideoSize.height,
                       true)) {
      return run;
    }
    ImageInfo info{};
    while (p->ReadFrame(p.get(), &info)) {
      run.frames.push_back(View(info).clone());
      p->WriteFrame(p.get());
      p->ToGray(p.get(), &info);
      p->ThresholdOtsu(p.get(), &info);
      run.binaries.push_back(View(info).clone());
    }
  }  // release completes the recording
  cv::VideoCapture recorded(output, cv::CAP_ANY);
  for (cv::Mat frame; recorded.read(frame);) run.recorded.push_back(frame.clone());
  return run;
}

bool SameFrames(const std::vector<cv::Mat>& a, const std::vector<cv::Mat>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameImage(a[i], b[i])) return false;
  }
  return true;
}

TEST(Threads, VideoOnSeparateThreadsMatchesSingleThreadedResults) {
  TempDir dir;
  std::vector<std::string> sources;
  std::vector<VideoRun> expected;
  for (int t = 0; t < kThreads; ++t) {
    sources.push_back(MakeVideo(dir.path(),
                                t % 2 == 0 || MissingCodec(Codec::Ffv1) ? Codec::Mjpeg : Codec::Ffv1,
                                kVideoFrames + t, kVideoSize));
    expected.push_back(RunVideo(sources.back(), dir.File("reference" + std::to_string(t) + ".avi")));
    ASSERT_EQ(expected.back().frames.size(), static_cast<size_t>(kVideoFrames + t));
    ASSERT_EQ(expected.back().recorded.size(), expected.back().frames.size());
  }

  std::vector<VideoRun> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(
        [&, t] { got[t] = RunVideo(sources[t], dir.File("thread" + std::to_string(t) + ".avi")); });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(SameFrames(got[t].frames, expected[t].frames)) << "frames read on thread " << t;
    EXPECT_TRUE(SameFrames(got[t].binaries, expected[t].binaries)) << "binary frames on thread " << t;
    EXPECT_TRUE(SameFrames(got[t].recorded, expected[t].recorded)) << "recording of thread " << t;
  }
}

}  // namespace
}  // namespace korvane_test
