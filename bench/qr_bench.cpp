// DetectQrCode and each of its readers alone, on 640x480 frames with and without
// a code. Run pinned to one core (taskset -c 0 build/bench/qr_bench) for figures
// comparable with a 30 frames per second budget of 33 ms.
#include <benchmark/benchmark.h>

#include "qr/qr_corpus.h"
#include "qr/qr_single_readers.h"
#include "support/korvane_library.h"

namespace {

using korvane_test::CorpusImage;

const std::vector<CorpusImage>& Corpus() {
  static const std::vector<CorpusImage> corpus = korvane_test::BuildCorpus();
  return corpus;
}

// A frame with a code that every reader decodes: the URL code turned by 30 degrees.
const cv::Mat& FrameWithCode() {
  for (const auto& c : Corpus())
    if (c.name == "cvUrl/rotated30") return c.image;
  throw std::runtime_error("corpus image missing");
}

const cv::Mat& PlainFrame() {
  static const cv::Mat frame = korvane_test::PlainFrame();
  return frame;
}

const cv::Mat& ClutteredFrame() {
  static const cv::Mat frame = korvane_test::ClutteredFrame();
  return frame;
}

void DetectQrCode(benchmark::State& state, const cv::Mat& frame) {
  korvane_test::Processor p;
  QrCodeResult result{};
  for (auto _ : state) {
    ImageInfo info = korvane_test::Describe(frame);
    benchmark::DoNotOptimize(p->DetectQrCode(p.get(), &info, &result));
  }
}

// Every corpus image once per iteration; the time per image is reported.
void Chain_Corpus(benchmark::State& state) {
  korvane_test::Processor p;
  QrCodeResult result{};
  for (auto _ : state) {
    for (const auto& c : Corpus()) {
      ImageInfo info = korvane_test::Describe(c.image);
      benchmark::DoNotOptimize(p->DetectQrCode(p.get(), &info, &result));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Corpus().size()));
}

void OpenCvDetect(benchmark::State& state, const cv::Mat& frame) {
  for (auto _ : state) {
    std::vector<cv::Point> corners;
    benchmark::DoNotOptimize(cv::QRCodeDetector().detect(frame, corners));
  }
}

void Single(benchmark::State& state, const char* name, const cv::Mat& frame) {
  for (const auto& reader : korvane_test::SingleReaders()) {
    if (std::string(reader.name) != name) continue;
    if (!reader.available) {
      state.SkipWithError("reader not in this build");
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(reader.read(frame));
  }
}

}  // namespace

BENCHMARK_CAPTURE(DetectQrCode, NoCode_Plain, PlainFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectQrCode, NoCode_Cluttered, ClutteredFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DetectQrCode, WithCode, FrameWithCode())->Unit(benchmark::kMillisecond);
BENCHMARK(Chain_Corpus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OpenCvDetect, NoCode_Plain, PlainFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvDetect, NoCode_Cluttered, ClutteredFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenCvDetect, WithCode, FrameWithCode())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, OpenCvDecode_NoCode_Plain, "opencv", PlainFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, OpenCvDecode_WithCode, "opencv", FrameWithCode())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, Zxing_NoCode_Plain, "zxing", PlainFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, Zxing_NoCode_Cluttered, "zxing", ClutteredFrame())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, Zxing_WithCode, "zxing", FrameWithCode())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Single, WeChat_NoCode_Plain, "wechat", PlainFrame())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Single, WeChat_NoCode_Cluttered, "wechat", ClutteredFrame())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Single, WeChat_WithCode, "wechat", FrameWithCode())->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
