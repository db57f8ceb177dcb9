// Frames per second of a typical host pipeline, ReadFrame -> ToGray ->
// ThresholdOtsu -> WriteImage, called through the library's function table,
// against the same pipeline written directly against OpenCV. Both decode the
// same H.264 clip (ffmpeg's testsrc2, made at start-up) and record the binary
// frames with the same writer settings (MJPG in .avi, single channel).
//
// Run: build with -DKORVANE_BUILD_BENCHMARKS=ON, then build/bench/video_pipeline_bench.
// items_per_second is frames per second (median of 5 repetitions, wall clock:
// the decoder and OpenCV use several threads); the ratio table/direct is
// printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "support/korvane_library.h"
#include "support/video_fixtures.h"

namespace {

using korvane_test::FourCc;
using korvane_test::Processor;

constexpr int kClipFrames = 300;
constexpr double kClipFps = 30.0;

struct Clips {
  korvane_test::TempDir dir;
  std::map<int, std::string> byHeight;  // 480 -> 640x480 clip, 720 -> 1280x720 clip
};

Clips& TheClips() {
  static Clips clips;
  return clips;
}

cv::Size SizeFor(int height) { return height == 720 ? cv::Size(1280, 720) : cv::Size(640, 480); }

// The library's pipeline: every call goes through the table.
void ThroughTable(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const cv::Size size = SizeFor(height);
  const std::string& clip = TheClips().byHeight.at(height);
  const std::string out = TheClips().dir.File("table_" + std::to_string(height) + ".avi");
  Processor p;
  if (!p->OpenVideo(p.get(), clip.c_str(), 1) ||
      !p->OpenWriter(p.get(), out.c_str(), FourCc("MJPG"), kClipFps, size.width, size.height, false)) {
    state.SkipWithError("cannot open the clip or the output");
    return;
  }
  ImageInfo info{};
  for (auto _ : state) {
    if (!p->ReadFrame(p.get(), &info)) {
      state.PauseTiming();  // end of the clip: start it again, untimed
      p->OpenVideo(p.get(), clip.c_str(), 1);
      state.ResumeTiming();
      if (!p->ReadFrame(p.get(), &info)) {
        state.SkipWithError("clip reads no frame");
        break;
      }
    }
    p->ToGray(p.get(), &info);
    p->ThresholdOtsu(p.get(), &info);
    p->WriteImage(p.get(), &info);
  }
  p->CloseWriter(p.get());
  state.SetItemsProcessed(state.iterations());
}

// The same pipeline as a host would write it with OpenCV's C++ classes.
void DirectOpenCv(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const cv::Size size = SizeFor(height);
  const std::string& clip = TheClips().byHeight.at(height);
  const std::string out = TheClips().dir.File("direct_" + std::to_string(height) + ".avi");
  cv::VideoCapture capture(clip, cv::CAP_ANY);
  cv::VideoWriter writer(out, FourCc("MJPG"), kClipFps, size, false);
  if (!capture.isOpened() || !writer.isOpened()) {
    state.SkipWithError("cannot open the clip or the output");
    return;
  }
  cv::Mat frame, gray, binary;
  for (auto _ : state) {
    if (!capture.read(frame)) {
      state.PauseTiming();
      capture.open(clip, cv::CAP_ANY);
      state.ResumeTiming();
      if (!capture.read(frame)) {
        state.SkipWithError("clip reads no frame");
        break;
      }
    }
    cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
    cv::threshold(gray, binary, 0.0, 255.0, cv::THRESH_OTSU | cv::THRESH_BINARY);
    writer.write(binary);
  }
  writer.release();
  state.SetItemsProcessed(state.iterations());
}

// Collects frames per second per run to print the ratio table/direct.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark; it comes after
    // the single runs and so replaces them.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) fps_[run.run_name.function_name + "/" + run.run_name.args] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-10s %14s %14s %12s\n", "size", "table fps", "direct fps", "table/direct");
    for (const char* size : {"640x480", "1280x720"}) {
      std::string arg = std::string(size) == "640x480" ? "480" : "720";
      double table = fps_["ThroughTable/" + arg], direct = fps_["DirectOpenCv/" + arg];
      if (table > 0 && direct > 0) std::printf("%-10s %14.1f %14.1f %12.3f\n", size, table, direct, table / direct);
    }
  }

 private:
  std::map<std::string, double> fps_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int height : {480, 720}) {
    TheClips().byHeight[height] =
        korvane_test::MakeTestSourceClip(TheClips().dir.path(), SizeFor(height), kClipFrames, kClipFps);
  }
  for (int height : {480, 720}) {
    for (auto* run : {benchmark::RegisterBenchmark("ThroughTable", ThroughTable),
                      benchmark::RegisterBenchmark("DirectOpenCv", DirectOpenCv)}) {
      run->Arg(height)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
