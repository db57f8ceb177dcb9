// The guarded table against the plain table, on the same operations and input
// in the same run: both libraries dlopened, one processor each, timed call by
// call in alternation with the order swapped every iteration. Counters per
// benchmark (medians over the calls):
//   guarded_us, plain_us  median time of one call
//   ratio                 guarded median / plain median (1.00: the guard costs nothing)
// The 1x1 images show the guard's own cost, where OpenCV's work is smallest.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>

#include "korvane64_guarded.h"
#include "paired_timing.h"
#include "support/image_operations.h"
#include "support/korvane_library.h"

namespace {

using korvane_test::Describe;

// The operations measured, each on the input type a host most often gives it.
struct Measured {
  KorvaneSlot slot;
  int type;
};
constexpr Measured kMeasured[] = {
    {KORVANE_SLOT_FLIP_VERTICAL, CV_8UC3},    {KORVANE_SLOT_INVERT, CV_8UC1},
    {KORVANE_SLOT_DILATE, CV_8UC3},           {KORVANE_SLOT_TO_GRAY, CV_8UC3},
    {KORVANE_SLOT_THRESHOLD_OTSU, CV_8UC1},   {KORVANE_SLOT_MASK_IN_RANGE, CV_8UC3},
    {KORVANE_SLOT_LABEL_COMPONENTS, CV_8UC1},
};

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

void GuardedVersusPlain(benchmark::State& state, Measured measured, cv::Size size) {
  const korvane_test::ImageOperation& op = korvane_test::ImageOperationAt(measured.slot);
  const cv::Mat input = korvane_bench::MakeInput(size, measured.type);
  korvane_test::Processor plain;
  GuardedProcessor guarded;
  auto run = [&](const KorvaneTable& table) {
    ImageInfo info = Describe(input);
    op.Run(table, &info);
    benchmark::DoNotOptimize(info.data);
  };
  run(*plain);  // sizes both results before timing starts
  run(*guarded);
  korvane_bench::TimeInTurns(
      state, "guarded", [&] { run(*guarded); }, "plain", [&] { run(*plain); });
}

int RegisterAll() {
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(640, 480), cv::Size(1920, 1080)}) {
    for (const Measured& measured : kMeasured) {
      const std::string name = std::string(korvane_test::ImageOperationAt(measured.slot).name) + "/" +
                               std::to_string(size.width) + "x" + std::to_string(size.height);
      korvane_bench::TimedInTurns(
          benchmark::RegisterBenchmark(name.c_str(), GuardedVersusPlain, measured, size));
    }
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
