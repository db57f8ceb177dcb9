// Two ways of doing the same work, timed call by call in turns, with the order
// swapped every iteration, so that both see the same machine and cache state.
// The first way's time is the benchmark's own; counters carry both medians
// (<first>_us, <second>_us) and their ratio (first / second).
// Also the benchmarks' common input: random pixels with smooth regions laid
// over them, so thresholds and masks see a realistic mix rather than noise.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace korvane_bench {

inline double Median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

template <class First, class Second>
void TimeInTurns(benchmark::State& state, const std::string& firstName, First&& first,
                 const std::string& secondName, Second&& second) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> firstSeconds, secondSeconds;
  firstSeconds.reserve(1 << 16);
  secondSeconds.reserve(1 << 16);
  bool firstLeads = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    firstLeads ? first() : second();
    const auto t1 = Clock::now();
    firstLeads ? second() : first();
    const auto t2 = Clock::now();
    const double leading = std::chrono::duration<double>(t1 - t0).count();
    const double trailing = std::chrono::duration<double>(t2 - t1).count();
    firstSeconds.push_back(firstLeads ? leading : trailing);
    secondSeconds.push_back(firstLeads ? trailing : leading);
    state.SetIterationTime(firstSeconds.back());
    firstLeads = !firstLeads;
  }
  const double firstMedian = Median(firstSeconds), secondMedian = Median(secondSeconds);
  state.counters[firstName + "_us"] = firstMedian * 1e6;
  state.counters[secondName + "_us"] = secondMedian * 1e6;
  state.counters["ratio"] = firstMedian / secondMedian;
}

// The settings of every benchmark timed with TimeInTurns.
inline void TimedInTurns(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.2)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
}

inline cv::Mat MakeInput(cv::Size size, int type) {
  cv::Mat m(size, type);
  cv::randu(m, 0, 256);
  cv::RNG rng(42);
  for (int i = 0; i < 40 && size.height >= 40; ++i) {
    const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
    cv::circle(m, centre, rng.uniform(10, size.height / 4), cv::Scalar::all(rng.uniform(0, 256)), cv::FILLED);
  }
  return m;
}

}  // namespace korvane_bench
