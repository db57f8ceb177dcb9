// Frames per second of a typical host pipeline, ReadFrame -> ToGray ->
// ThresholdOtsu -> WriteImage, called through the library's function table,
// against the same pipeline written directly against OpenCV. Both decode the
// same H.264 clip (ffmpeg's testsrc2, made at start-up) and record the binary
// frames with the same writer settings (MJPG in .avi, single channel).
//
// Run: build with -DKORVANE_BUILD_BENCHMARKS=ON, then build/bench/video_pipeline_bench.
// - ThroughTable/N and DirectOpenCv/N: each pipeline alone; items_per_second is
//   frames per second (wall clock: the decoder and OpenCV use several threads).
// - Paired/N: both pipelines frame by frame in turn, each timed on its own, so
//   that the machine's changing load hits both alike; its counters give both
//   rates and the ratio table/direct, which the summary at the end prints.
// Each benchmark is repeated 9 times in random interleaving; medians are shown.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "support/korvane_library.h"
#include "support/video_fixtures.h"

namespace {

using korvane_test::FourCc;
using korvane_test::Processor;

constexpr int kClipFrames = 300;
constexpr double kClipFps = 30.0;

struct Clips {
  korvane_test::TempDir dir;
  std::map<int, std::string> byHeight;  // 480: 640x480, 720: 1280x720
};

Clips& TheClips() {
  static Clips clips;
  return clips;
}

cv::Size SizeFor(int height) { return height == 720 ? cv::Size(1280, 720) : cv::Size(640, 480); }

// The library's pipeline: every call goes through the table.
class TablePipeline {
 public:
  TablePipeline(const std::string& clip, const std::string& out, cv::Size size) : clip_(clip) {
    ok_ = p_->OpenVideo(p_.get(), clip.c_str(), 1) &&
          p_->OpenWriter(p_.get(), out.c_str(), FourCc("MJPG"), kClipFps, size.width, size.height, false);
  }
  ~TablePipeline() { p_->CloseWriter(p_.get()); }
  bool ok() const { return ok_; }

  // One frame through the pipeline; false at the end of the clip.
  bool Step() {
    if (!p_->ReadFrame(p_.get(), &info_)) return false;
    p_->ToGray(p_.get(), &info_);
    p_->ThresholdOtsu(p_.get(), &info_);
    p_->WriteImage(p_.get(), &info_);
    return true;
  }
  void Restart() { p_->OpenVideo(p_.get(), clip_.c_str(), 1); }

 private:
  std::string clip_;
  Processor p_;
  ImageInfo info_{};
  bool ok_ = false;
};

// The same pipeline as a host would write it with OpenCV's C++ classes.
class DirectPipeline {
 public:
  DirectPipeline(const std::string& clip, const std::string& out, cv::Size size)
      : clip_(clip), capture_(clip, cv::CAP_ANY), writer_(out, FourCc("MJPG"), kClipFps, size, false) {}
  bool ok() const { return capture_.isOpened() && writer_.isOpened(); }

  bool Step() {
    if (!capture_.read(frame_)) return false;
    cv::cvtColor(frame_, gray_, cv::COLOR_BGR2GRAY);
    cv::threshold(gray_, binary_, 0.0, 255.0, cv::THRESH_OTSU | cv::THRESH_BINARY);
    writer_.write(binary_);
    return true;
  }
  void Restart() { capture_.open(clip_, cv::CAP_ANY); }

 private:
  std::string clip_;
  cv::VideoCapture capture_;
  cv::VideoWriter writer_;
  cv::Mat frame_, gray_, binary_;
};

std::string OutputFile(const char* kind, int height) {
  return TheClips().dir.File(std::string(kind) + "_" + std::to_string(height) + ".avi");
}

// Processes one frame, starting the clip again (untimed) at its end.
template <class Pipeline>
bool NextFrame(Pipeline& pipeline, benchmark::State& state) {
  if (pipeline.Step()) return true;
  state.PauseTiming();
  pipeline.Restart();
  state.ResumeTiming();
  return pipeline.Step();
}

template <class Pipeline>
void Alone(benchmark::State& state, const char* kind) {
  const int height = static_cast<int>(state.range(0));
  Pipeline pipeline(TheClips().byHeight.at(height), OutputFile(kind, height), SizeFor(height));
  if (!pipeline.ok()) return state.SkipWithError("cannot open the clip or the output");
  for (auto _ : state) {
    if (!NextFrame(pipeline, state)) return state.SkipWithError("the clip reads no frame");
  }
  state.SetItemsProcessed(state.iterations());
}

void ThroughTable(benchmark::State& state) { Alone<TablePipeline>(state, "table"); }
void DirectOpenCv(benchmark::State& state) { Alone<DirectPipeline>(state, "direct"); }

// One iteration: a frame through each pipeline, in turn, each timed by itself.
void Paired(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int height = static_cast<int>(state.range(0));
  const std::string& clip = TheClips().byHeight.at(height);
  TablePipeline table(clip, OutputFile("paired_table", height), SizeFor(height));
  DirectPipeline direct(clip, OutputFile("paired_direct", height), SizeFor(height));
  if (!table.ok() || !direct.ok()) return state.SkipWithError("cannot open the clip or the output");
  Clock::duration tableTime{}, directTime{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    bool read = NextFrame(table, state);
    auto t1 = Clock::now();
    read = NextFrame(direct, state) && read;
    auto t2 = Clock::now();
    if (!read) return state.SkipWithError("the clip reads no frame");
    tableTime += t1 - t0;
    directTime += t2 - t1;
  }
  // A restart's untimed pause falls inside one of the two spans; at one
  // restart in 300 frames it is left in.
  double frames = static_cast<double>(state.iterations());
  double tableFps = frames / std::chrono::duration<double>(tableTime).count();
  double directFps = frames / std::chrono::duration<double>(directTime).count();
  state.counters["table_fps"] = tableFps;
  state.counters["direct_fps"] = directFps;
  state.counters["ratio"] = tableFps / directFps;
}

// Prints the paired medians as a table at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_name.function_name != "Paired") continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // With repetitions the median comes after the single runs and replaces them.
      paired_[run.run_name.args] = run.counters;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nPaired medians, frames per second\n%-10s %12s %12s %14s\n", "size", "table", "direct",
                "table/direct");
    for (const auto& [arg, counters] : paired_) {
      const char* size = arg.find("720") != std::string::npos ? "1280x720" : "640x480";
      std::printf("%-10s %12.1f %12.1f %14.3f\n", size, counters.at("table_fps").value,
                  counters.at("direct_fps").value, counters.at("ratio").value);
    }
  }

 private:
  std::map<std::string, benchmark::UserCounters> paired_;
};

}  // namespace

int main(int argc, char** argv) {
  // Defaults first, so that flags given on the command line win.
  std::vector<char*> args{argv[0]};
  std::string defaults[] = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& flag : defaults) args.push_back(flag.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  for (int height : {480, 720}) {
    TheClips().byHeight[height] =
        korvane_test::MakeTestSourceClip(TheClips().dir.path(), SizeFor(height), kClipFrames, kClipFps);
  }
  for (int height : {480, 720}) {
    benchmark::RegisterBenchmark("ThroughTable", ThroughTable)->Arg(height)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("DirectOpenCv", DirectOpenCv)->Arg(height)->UseRealTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("Paired", Paired)->Arg(height)->UseRealTime()->MinTime(2.0);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
