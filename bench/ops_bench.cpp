// Each image operation through the table (the library dlopened, as a host
// calls it) against the same OpenCV call made directly into a reused cv::Mat,
// on the same input in the same run. The two are timed call by call in
// alternation, the order swapped every iteration, so drift in clock speed or
// cache state falls on both alike. Counters per benchmark (medians over the
// calls, so a stray interruption of one call does not move them):
//   table_us, direct_us  median time of one call
//   ratio                table median / direct median (1.00: the table costs nothing)
// The benchmark's own time column is the table call.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "paired_timing.h"
#include "support/image_operations.h"
#include "support/korvane_library.h"

namespace {

using korvane_bench::MakeInput;
using korvane_test::Describe;
using korvane_test::Processor;

constexpr uintptr_t kPage = 4096;

// What one benchmark times: a call through the table against the direct call.
struct Measured {
  std::string name;
  std::vector<int> types;
  std::function<void(const KorvaneTable&, ImageInfo*)> viaTable;
  std::function<void(const cv::Mat&, cv::Mat&)> direct;
};

// Every operation of the table with a direct OpenCV counterpart, on the 8-bit
// one- and three-channel images it takes, and a control.
std::vector<Measured> MakeMeasured() {
  std::vector<Measured> measured;
  for (const korvane_test::ImageOperation& op : korvane_test::ImageOperations()) {
    if (!op.direct) continue;
    Measured m{op.name,
               {},
               [&op](const KorvaneTable& t, ImageInfo* i) { op.Run(t, i); },
               [&op](const cv::Mat& s, cv::Mat& d) { op.direct(s, d, {}); }};
    for (int type : {CV_8UC1, CV_8UC3}) {
      if (op.Accepts(type)) m.types.push_back(type);
    }
    measured.push_back(m);
  }
  // The measurement's own spread: both sides are the direct cv::flip; this
  // side writes a destination of its own, placed wherever OpenCV put it,
  // over a header made per call as the table's wrapping step makes it.
  measured.push_back({"ControlFlipVertical",
                      {CV_8UC1, CV_8UC3},
                      [](const KorvaneTable&, ImageInfo* i) {
                        static cv::Mat other;
                        cv::flip(korvane_test::View(*i), other, 0);
                      },
                      [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); }});
  return measured;
}

const std::vector<Measured>& AllMeasured() {
  static const std::vector<Measured> measured = MakeMeasured();
  return measured;
}

void TableVersusDirect(benchmark::State& state, const Measured& op, cv::Size size, int type) {
  const cv::Mat input = MakeInput(size, type);
  Processor processor;
  ImageInfo result = Describe(input);
  auto viaTable = [&] {
    ImageInfo info = Describe(input);
    op.viaTable(*processor, &info);
    benchmark::DoNotOptimize(info.data);
    result = info;
  };
  viaTable();  // sizes the table's result before timing starts

  // The direct result lives at the same offset within a page as the table's:
  // for copy-like operations of a few microseconds, where a destination lies
  // relative to the source (cache sets, 4 KiB aliasing) moves the time by
  // several percent, which would otherwise be charged to one side.
  const size_t resultBytes = static_cast<size_t>(result.width) * result.height * CV_ELEM_SIZE(result.type);
  std::vector<uint8_t> storage(resultBytes + 2 * kPage);
  const auto base = reinterpret_cast<uintptr_t>(storage.data());
  const uintptr_t placed =
      (base + kPage - 1) / kPage * kPage + reinterpret_cast<uintptr_t>(result.data) % kPage;
  cv::Mat reused(result.height, result.width, result.type, reinterpret_cast<void*>(placed));
  auto direct = [&] {
    op.direct(input, reused);
    benchmark::DoNotOptimize(reused.data);
  };
  direct();
  if (reused.data != reinterpret_cast<uint8_t*>(placed)) state.SkipWithError("direct result was reallocated");

  korvane_bench::TimeInTurns(state, "table", viaTable, "direct", direct);
}

int RegisterAll() {
  for (const cv::Size size : {cv::Size(640, 480), cv::Size(1920, 1080)}) {
    for (const Measured& op : AllMeasured()) {
      for (int type : op.types) {
        const std::string name = op.name + "/" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + "/" + korvane_test::TypeName(type);
        korvane_bench::TimedInTurns(
            benchmark::RegisterBenchmark(name.c_str(), TableVersusDirect, std::cref(op), size, type));
      }
    }
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
