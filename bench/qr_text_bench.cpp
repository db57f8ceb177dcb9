// What reading a symbol again costs DetectQrCode, and what it recovers:
// - BM_ZbarGb18030AgainstAscii: ZBar decodes a code of non-ASCII text (its
//   designator recovered from the symbol) and one of ASCII text of the same
//   length (not read again), in turns on one processor.
// - ReadAgain: the text that a reader's raw payload gets where the symbol is
//   read again at the corners it reported (PayloadToUtf8), per condition:
//   exact corners, corners half a module off, damaged modules, every version
//   and level. Only payloads whose bytes alone give another text count, so a
//   right text is a symbol read again; a wrong one is another text than both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "paired_timing.h"
#include "qr/qr_corpus.h"
#include "qr/qr_segment_encoder.h"
#include "qr/qr_sharp_print.h"
#include "support/korvane_library.h"
#include "text_encoding.h"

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

struct Payload {
  std::vector<EncodedSegment> segments;
  std::string utf8;
};

std::vector<Payload> Payloads() {
  const std::string chinese = "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac";
  const std::string gb18030 = "\xd6\xd0\xce\xc4\xce\xc4\xb1\xbe";
  const std::vector<Payload> all = {
      {{{32, QR_MODE_8, gb18030}}, chinese},
      {{{29, QR_MODE_8, gb18030}}, chinese},
      {{{-1, QR_MODE_KANJI, "\xe0\x40"}}, "\xe6\xbc\xbe"},
      {{{3, QR_MODE_8, "\xc3\xa9t\xc3\xa9"}}, "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9"},
      {{{4, QR_MODE_8, "\xb1\xe6"}}, "\xc4\x85\xc4\x87"},
      {{{32, QR_MODE_8, gb18030}, {26, QR_MODE_8, chinese}}, chinese + chinese},
      {{{-1, QR_MODE_NUM, "2026"}, {32, QR_MODE_8, gb18030}}, "2026" + chinese},
      {{{32, QR_MODE_8, gb18030 + " and a longer text around it, for a larger symbol"}},
       chinese + " and a longer text around it, for a larger symbol"},
  };
  std::vector<Payload> reread;
  for (const auto& p : all) {
    std::string raw;
    for (const auto& segment : p.segments) raw += segment.bytes;
    if (korvane::ToUtf8(raw) != p.utf8) reread.push_back(p);
  }
  return reread;
}

std::string Raw(const Payload& p) {
  std::string raw;
  for (const auto& segment : p.segments) raw += segment.bytes;
  return raw;
}

cv::Mat Gray(const cv::Mat& bgr) {
  cv::Mat gray;
  cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
  return gray;
}

void ReadAgain(benchmark::State& state) {
  std::map<std::string, int> right, wrong, count;
  const auto score = [&](const std::string& condition, const Payload& p, const cv::Mat& gray,
                         const std::vector<cv::Point>& corners) {
    const std::string text = korvane::PayloadToUtf8(Raw(p), gray, corners);
    ++count[condition];
    if (text == p.utf8) {
      ++right[condition];
    } else if (text != korvane::ToUtf8(Raw(p))) {
      ++wrong[condition];
    }
  };
  for (auto _ : state) {
    right.clear(), wrong.clear(), count.clear();
    uint64_t seed = 1;
    for (const Payload& p : Payloads()) {
      const cv::Mat symbol = korvane_test::EncodeSegments(p.segments);
      cv::Mat damaged = symbol.clone();
      // Three by three data modules beside the top-left finder's separator.
      cv::rectangle(damaged, cv::Rect(13, 14, 3, 3), cv::Scalar(0), cv::FILLED);
      for (const auto& r : korvane_test::Renderings()) {
        for (int turn = 0; turn < 2; ++turn, ++seed) {
          std::vector<cv::Point2f> exact;
          const cv::Mat gray = Gray(korvane_test::Render(symbol, r, seed, &exact));
          score("exact corners", p, gray, {exact.begin(), exact.end()});
          // Each corner half a module off, in or out along both axes.
          std::vector<cv::Point> off;
          for (size_t i = 0; i < exact.size(); ++i) {
            const float dx = ((i + turn) % 2 ? 0.5f : -0.5f) * r.modulePx;
            const float dy = ((i + turn) % 3 ? 0.5f : -0.5f) * r.modulePx;
            off.emplace_back(cvRound(exact[i].x + dx), cvRound(exact[i].y + dy));
          }
          score("corners half a module off", p, gray, off);
          std::vector<cv::Point2f> corners;
          const cv::Mat broken = Gray(korvane_test::Render(damaged, r, seed, &corners));
          score("damaged modules", p, broken, {corners.begin(), corners.end()});
        }
      }
    }
    const std::string text = "\xd6\xd0\xce\xc4 version";
    for (int version = 1; version <= 40; ++version) {
      for (const QRecLevel level : {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H}) {
        const Payload p{{{32, QR_MODE_8, text}}, "\xe4\xb8\xad\xe6\x96\x87 version"};
        cv::Mat gray;
        cv::resize(korvane_test::EncodeSegments(p.segments, version, level), gray, cv::Size(), 2, 2,
                   cv::INTER_NEAREST);
        const int far = gray.cols - 8;
        score("every version and level", p, gray, {{8, 8}, {far, 8}, {far, far}, {8, far}});
      }
    }
  }
  for (const auto& [condition, n] : count) {
    std::fprintf(stderr, "ReadAgain: %-26s %3d of %3d right, %d wrong\n", condition.c_str(), right[condition],
                 n, wrong[condition]);
    state.counters[condition] = right[condition];
  }
}
BENCHMARK(ReadAgain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
