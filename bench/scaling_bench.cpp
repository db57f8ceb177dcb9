// Thread scaling: N processors on N threads at once (N = 1, 2, 4, ... up to
// the cores present), each thread feeding its own stream of 640x480 colour
// frames through a chain of basic operations:
//   ToGray -> ThresholdOtsu -> Dilate -> Erode, and FlipHorizontal + Invert on
//   the colour frame.
// frames_per_second is the throughput of all threads together (Google
// Benchmark sums the per-thread rates); per_thread shows what one thread keeps;
// cores_busy is the process's CPU time over wall time (OpenCV's pool included).
// DirectOpenCvOnThreads runs the same chain with the same OpenCV calls made
// directly, into Mats of each thread's own: how far the machine itself scales
// this work (shared cache and memory bandwidth), against which the library's
// scaling is read.
// Median of 9 repetitions per thread count, 15 for the one-thread baseline that
// every speed-up is divided by.
//
// --opencv_pool=caller limits OpenCV's pool the way a host can from outside:
// the first library call runs with the main thread pinned to one core, so the
// TBB pool that OpenCV starts on that call is sized for one thread and every
// later call runs on its caller's thread alone; the affinity is restored before
// the threads start.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/korvane_library.h"

namespace {

using korvane_test::Describe;
using korvane_test::Processor;

constexpr int kFramesPerStream = 8;
constexpr int kRepetitions = 9;
constexpr int kBaselineRepetitions = 15;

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

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs chain(frame) over the thread's stream and reports the counters.
template <class Chain>
void RunOnThreads(benchmark::State& state, Chain&& chain) {
  const std::vector<cv::Mat> stream = MakeStream(state.thread_index());
  size_t next = 0;
  const double cpuStart = ProcessCpuSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  for (auto _ : state) chain(stream[next++ % stream.size()]);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["per_thread"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
  if (state.thread_index() == 0) {  // counters add up over threads: one thread reports the process's
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    state.counters["cores_busy"] = (ProcessCpuSeconds() - cpuStart) / wall.count();
  }
}

void ProcessorsOnThreads(benchmark::State& state) {
  Processor p;
  const KorvaneTable& t = *p;
  RunOnThreads(state, [&](const cv::Mat& frame) {
    ImageInfo colour = Describe(frame);
    t.FlipHorizontal(t.processor, &colour);
    t.Invert(t.processor, &colour);
    ImageInfo gray = Describe(frame);
    t.ToGray(t.processor, &gray);
    t.ThresholdOtsu(t.processor, &gray);
    t.Dilate(t.processor, &gray);
    t.Erode(t.processor, &gray);
    benchmark::DoNotOptimize(gray.data);
  });
}

void DirectOpenCvOnThreads(benchmark::State& state) {
  cv::Mat flipped, inverted, gray, binary, dilated, eroded;  // reused, as the processor's results are
  RunOnThreads(state, [&](const cv::Mat& frame) {
    cv::flip(frame, flipped, 1);
    cv::bitwise_not(flipped, inverted);
    cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
    cv::threshold(gray, binary, 0.0, 255.0, cv::THRESH_OTSU | cv::THRESH_BINARY);
    cv::dilate(binary, dilated, cv::Mat());
    cv::erode(dilated, eroded, cv::Mat());
    benchmark::DoNotOptimize(eroded.data);
  });
}

// The first OpenCV call that runs in parallel sizes TBB's pool from the
// calling thread's CPU affinity; made on one core, the pool has no workers.
void StartOpenCvPoolOnOneCore() {
  cpu_set_t all;
  pthread_getaffinity_np(pthread_self(), sizeof all, &all);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
  {
    const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(10, 20, 30));
    Processor p;
    ImageInfo info = Describe(frame);
    p->ToGray(p->processor, &info);
    p->Dilate(p->processor, &info);
  }
  pthread_setaffinity_np(pthread_self(), sizeof all, &all);
}

// Half a second of the chain on one thread before anything is timed: the
// first runs of a process (page faults of fresh results, the core's clock
// rising) otherwise land in the one-thread baseline that every speed-up is
// divided by.
void WarmUp() {
  const std::vector<cv::Mat> stream = MakeStream(0);
  Processor p;
  const KorvaneTable& t = *p;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (size_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
    ImageInfo gray = Describe(stream[i % stream.size()]);
    t.ToGray(t.processor, &gray);
    t.Dilate(t.processor, &gray);
  }
}

void RegisterAll() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<int> counts;
  for (int n = 1; n < cores; n *= 2) counts.push_back(n);
  counts.push_back(cores > 0 ? cores : 1);
  for (const auto& [name, function] : {std::pair{"ProcessorsOnThreads", &ProcessorsOnThreads},
                                       std::pair{"DirectOpenCvOnThreads", &DirectOpenCvOnThreads}}) {
    for (int n : counts) {
      benchmark::RegisterBenchmark(name, function)
          ->Threads(n)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.5)
          ->Repetitions(n == 1 ? kBaselineRepetitions : kRepetitions)
          ->ReportAggregatesOnly(true);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--opencv_pool=caller") == 0) {
      StartOpenCvPoolOnOneCore();
    } else {
      arguments.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  RegisterAll();
  WarmUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
