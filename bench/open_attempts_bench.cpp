// What one failed attempt of OpenVideo and OpenCamera costs, through the
// guarded table, against the same open made directly on a cv::VideoCapture:
// the time of the attempt and the memory the process keeps after it (resident
// set growth; OpenCV's backends keep part of each failed open). A missing file
// stands for a source that never opens, camera 0 on a machine without one for
// a device that is not there (the camera benchmarks skip where camera 0
// opens; a high index is no stand-in: OpenCV refuses it at once).
//
// Run: build with -DKORVANE_BUILD_BENCHMARKS=ON, then build/bench/open_attempts_bench.
// Each benchmark makes a fixed number of attempts (one per iteration) after a
// warm-up; counters: ms_per_attempt and kB_per_attempt. Paired/<source> runs
// both in turn, so the machine's load hits them alike, and reports the ratio
// table/direct of both figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "support/guarded_library.h"
#include "support/process_status.h"

namespace {

constexpr int kAttempts = 100;
constexpr int kCamera = 0;
const char* const kMissing = "/nonexistent-korvane-folder/missing.avi";

// The resident set of the process, in kB.
double ResidentKb() { return korvane_test::ProcessStatusKb("VmRSS:"); }

struct Cost {
  double ms = 0;
  double kb = 0;
};

template <typename Attempt>
Cost Measure(Attempt attempt, int attempts) {
  const double before = ResidentKb();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < attempts; ++i) attempt();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), ResidentKb() - before};
}

struct Opener {
  korvane_test::GuardedProcessor table;
  cv::VideoCapture direct;

  void ThroughTable(bool camera) {
    const bool opened =
        camera ? table->OpenCamera(table.get(), kCamera, 1) : table->OpenVideo(table.get(), kMissing, 1);
    benchmark::DoNotOptimize(opened);
  }
  void Direct(bool camera) {
    camera ? direct.open(kCamera, cv::CAP_ANY) : direct.open(kMissing, cv::CAP_ANY);
    benchmark::DoNotOptimize(direct.isOpened());
  }
  // Whether the warm-up opened the source: there is nothing to measure then.
  bool Opened() {
    const bool opened = direct.isOpened();
    table->CloseCapture(table.get());
    direct.release();
    return opened;
  }
};

void Report(benchmark::State& state, const Cost& cost, int attempts) {
  state.counters["ms_per_attempt"] = cost.ms / attempts;
  state.counters["kB_per_attempt"] = cost.kb / attempts;
}

void Run(benchmark::State& state, bool camera, bool throughTable) {
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  Opener opener;
  const auto attempt = [&] { throughTable ? opener.ThroughTable(camera) : opener.Direct(camera); };
  for (int i = 0; i < 3; ++i) attempt();  // warm-up: backends loaded
  opener.Direct(camera);
  if (opener.Opened()) {
    state.SkipWithError("the source opens on this machine");
    return;
  }
  Cost cost;
  for (auto _ : state) {
    const Cost one = Measure(attempt, 1);
    state.SetIterationTime(one.ms / 1000);
    cost.ms += one.ms;
    cost.kb += one.kb;
  }
  Report(state, cost, static_cast<int>(state.iterations()));
}

void Paired(benchmark::State& state, bool camera) {
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  Opener opener;
  for (int i = 0; i < 3; ++i) {
    opener.ThroughTable(camera);
    opener.Direct(camera);
  }
  if (opener.Opened()) {
    state.SkipWithError("the source opens on this machine");
    return;
  }
  Cost table, direct;
  for (auto _ : state) {
    const Cost t = Measure([&] { opener.ThroughTable(camera); }, 1);
    const Cost d = Measure([&] { opener.Direct(camera); }, 1);
    state.SetIterationTime((t.ms + d.ms) / 1000);
    table.ms += t.ms;
    table.kb += t.kb;
    direct.ms += d.ms;
    direct.kb += d.kb;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["table_ms"] = table.ms / n;
  state.counters["direct_ms"] = direct.ms / n;
  state.counters["table_kB"] = table.kb / n;
  state.counters["direct_kB"] = direct.kb / n;
  state.counters["ratio_ms"] = table.ms / direct.ms;
}

}  // namespace

BENCHMARK_CAPTURE(Run, MissingFile / table, false, true)->Iterations(kAttempts)->UseManualTime();
BENCHMARK_CAPTURE(Run, MissingFile / direct, false, false)->Iterations(kAttempts)->UseManualTime();
BENCHMARK_CAPTURE(Run, AbsentCamera / table, true, true)->Iterations(kAttempts)->UseManualTime();
BENCHMARK_CAPTURE(Run, AbsentCamera / direct, true, false)->Iterations(kAttempts)->UseManualTime();
BENCHMARK_CAPTURE(Paired, MissingFile, false)->Iterations(kAttempts)->UseManualTime();
BENCHMARK_CAPTURE(Paired, AbsentCamera, true)->Iterations(kAttempts)->UseManualTime();

BENCHMARK_MAIN();
