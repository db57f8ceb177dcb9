// What reading a symbol's segments back costs DetectQrCode: ZBar decodes a
// code of non-ASCII text (its designator read back from the symbol) and one of
// ASCII text of the same length (no read-back), in turns on one processor.
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "paired_timing.h"
#include "qr/qr_segment_encoder.h"
#include "qr/qr_sharp_print.h"
#include "support/korvane_library.h"

namespace {

using korvane_test::EncodedSegment;

cv::Mat Print(const std::vector<EncodedSegment>& segments) {
  std::vector<cv::Point> corners;
  return korvane_test::FaintSharpPrint(korvane_test::EncodeSegments(segments), -1, &corners);
}

bool Detect(const korvane_test::Processor& p, const cv::Mat& frame) {
  ImageInfo info = korvane_test::Describe(frame);
  QrCodeResult result{};
  return p->DetectQrCode(p.get(), &info, &result);
}

void BM_ZbarGb18030AgainstAscii(benchmark::State& state) {
  const cv::Mat chinese = Print({{32, QR_MODE_8, "\xd6\xd0\xce\xc4\xce\xc4\xb1\xbe"}});
  const cv::Mat ascii = Print({{-1, QR_MODE_8, "abcdefgh"}});
  korvane_test::Processor p;
  if (!Detect(p, chinese) || !Detect(p, ascii)) {
    state.SkipWithError("ZBar does not decode the prints in this build");
    return;
  }
  korvane_bench::TimeInTurns(
      state, "gb18030", [&] { benchmark::DoNotOptimize(Detect(p, chinese)); }, "ascii",
      [&] { benchmark::DoNotOptimize(Detect(p, ascii)); });
}
BENCHMARK(BM_ZbarGb18030AgainstAscii)->Apply(korvane_bench::TimedInTurns);

}  // namespace

BENCHMARK_MAIN();
