// Thread scaling: N processors on N threads at once (N = 1, 2, 4, ... up to
// the cores present), each thread feeding its own stream of 640x480 colour
// frames through a chain of basic operations:
//   ToGray -> ThresholdOtsu -> Dilate -> Erode, and FlipHorizontal + Invert on
//   the colour frame.
// frames_per_second is the throughput of all threads together (Google
// Benchmark sums the per-thread rates); per_thread shows what one thread keeps.
// Median of three repetitions per thread count.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "support/korvane_library.h"

namespace {

using korvane_test::Describe;
using korvane_test::Processor;

constexpr int kFramesPerStream = 8;

std::vector<cv::Mat> MakeStream(int seed) {
  std::vector<cv::Mat> frames;
  cv::RNG rng(static_cast<uint64_t>(seed) + 1);
  for (int i = 0; i < kFramesPerStream; ++i) {
    cv::Mat frame(480, 640, CV_8UC3);
    rng.fill(frame, cv::RNG::UNIFORM, 0, 256);
    for (int k = 0; k < 20; ++k) {
      cv::circle(frame, {rng.uniform(0, 640), rng.uniform(0, 480)}, rng.uniform(10, 120),
                 cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256)), cv::FILLED);
    }
    frames.push_back(frame);
  }
  return frames;
}

void ProcessorsOnThreads(benchmark::State& state) {
  const std::vector<cv::Mat> stream = MakeStream(state.thread_index());
  Processor p;
  const KorvaneTable& t = *p;
  size_t next = 0;
  for (auto _ : state) {
    const cv::Mat& frame = stream[next++ % stream.size()];
    ImageInfo colour = Describe(frame);
    t.FlipHorizontal(t.processor, &colour);
    t.Invert(t.processor, &colour);
    ImageInfo gray = Describe(frame);
    t.ToGray(t.processor, &gray);
    t.ThresholdOtsu(t.processor, &gray);
    t.Dilate(t.processor, &gray);
    t.Erode(t.processor, &gray);
    benchmark::DoNotOptimize(gray.data);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["per_thread"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

int RegisterAll() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<int> counts;
  for (int n = 1; n < cores; n *= 2) counts.push_back(n);
  counts.push_back(cores > 0 ? cores : 1);
  for (int n : counts) {
    benchmark::RegisterBenchmark("ProcessorsOnThreads", ProcessorsOnThreads)
        ->Threads(n)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.5)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
