// The guarded table against the plain table, on the same operations and input
// in the same run: both libraries dlopened, one processor each, timed call by
// call in alternation with the order swapped every iteration. Counters per
// benchmark (medians over the calls):
//   guarded_us, plain_us  median time of one call
//   ratio                 guarded median / plain median (1.00: the guard costs nothing)
// The 1x1 images show the guard's own cost, where OpenCV's work is smallest.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvane64_guarded.h"
#include "support/korvane_library.h"

namespace {

using korvane_test::Describe;
using Clock = std::chrono::steady_clock;

const uint8_t kLower[3] = {20, 40, 60};
const uint8_t kUpper[3] = {200, 180, 160};

struct Operation {
  const char* name;
  int type;
  std::function<void(const KorvaneTable&, ImageInfo*)> call;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"FlipVertical", CV_8UC3, [](const KorvaneTable& t, ImageInfo* i) { t.FlipVertical(t.processor, i); }},
      {"Invert", CV_8UC1, [](const KorvaneTable& t, ImageInfo* i) { t.Invert(t.processor, i); }},
      {"Dilate", CV_8UC3, [](const KorvaneTable& t, ImageInfo* i) { t.Dilate(t.processor, i); }},
      {"ToGray", CV_8UC3, [](const KorvaneTable& t, ImageInfo* i) { t.ToGray(t.processor, i); }},
      {"ThresholdOtsu", CV_8UC1,
       [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdOtsu(t.processor, i); }},
      {"MaskInRange", CV_8UC3,
       [](const KorvaneTable& t, ImageInfo* i) { t.MaskInRange(t.processor, i, kLower, kUpper); }},
      {"LabelComponents", CV_8UC1,
       [](const KorvaneTable& t, ImageInfo* i) { t.LabelComponents(t.processor, i); }},
  };
  return ops;
}

// The guarded library, loaded once; its processors are released with the benchmark.
class GuardedProcessor {
 public:
  GuardedProcessor() {
    static void* library = dlopen(KORVANE_GUARDED_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    auto create = reinterpret_cast<KorvaneCreateGuardedInstanceFn>(dlsym(library, "CreateGuardedInstance"));
    if (create == nullptr ||
        create(reinterpret_cast<void**>(&table_), KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
      throw std::runtime_error("CreateGuardedInstance failed");
    }
  }
  ~GuardedProcessor() { table_.Release(table_.processor); }
  GuardedProcessor(const GuardedProcessor&) = delete;
  GuardedProcessor& operator=(const GuardedProcessor&) = delete;
  const KorvaneTable& operator*() const { return table_; }

 private:
  KorvaneTable table_{};
};

// Random pixels with smooth regions laid over them, as in ops_bench.
cv::Mat MakeInput(cv::Size size, int type) {
  cv::Mat m(size, type);
  cv::randu(m, 0, 256);
  cv::RNG rng(42);
  for (int i = 0; i < 40 && size.height >= 40; ++i) {
    const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
    cv::circle(m, centre, rng.uniform(10, size.height / 4), cv::Scalar::all(rng.uniform(0, 256)), cv::FILLED);
  }
  return m;
}

double Median(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void GuardedVersusPlain(benchmark::State& state, const Operation& op, cv::Size size) {
  const cv::Mat input = MakeInput(size, op.type);
  korvane_test::Processor plain;
  GuardedProcessor guarded;
  auto run = [&](const KorvaneTable& table) {
    ImageInfo info = Describe(input);
    op.call(table, &info);
    benchmark::DoNotOptimize(info.data);
  };
  run(*plain);  // sizes both results before timing starts
  run(*guarded);

  std::vector<double> guardedSeconds, plainSeconds;
  guardedSeconds.reserve(1 << 16);
  plainSeconds.reserve(1 << 16);
  bool guardedFirst = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    run(guardedFirst ? *guarded : *plain);
    const auto t1 = Clock::now();
    run(guardedFirst ? *plain : *guarded);
    const auto t2 = Clock::now();
    const double first = std::chrono::duration<double>(t1 - t0).count();
    const double second = std::chrono::duration<double>(t2 - t1).count();
    const double guardedTime = guardedFirst ? first : second;
    guardedSeconds.push_back(guardedTime);
    plainSeconds.push_back(guardedFirst ? second : first);
    state.SetIterationTime(guardedTime);
    guardedFirst = !guardedFirst;
  }
  const double guardedMedian = Median(guardedSeconds), plainMedian = Median(plainSeconds);
  state.counters["guarded_us"] = guardedMedian * 1e6;
  state.counters["plain_us"] = plainMedian * 1e6;
  state.counters["ratio"] = guardedMedian / plainMedian;
}

int RegisterAll() {
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(640, 480), cv::Size(1920, 1080)}) {
    for (const Operation& op : Operations()) {
      const std::string name =
          std::string(op.name) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
      benchmark::RegisterBenchmark(name.c_str(), GuardedVersusPlain, std::cref(op), size)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.2)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
