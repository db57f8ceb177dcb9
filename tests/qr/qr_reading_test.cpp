// How well DetectQrCode reads: corners in cv::QRCodeDetector's order, UTF-8 text
// for other character sets, silence on standard output, and a corpus of made
// codes on which the library's chain reads at least as many as any reader alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <opencv2/objdetect.hpp>
#include <set>

#include "qr/qr_segment_encoder.h"
#include "qr/qr_sharp_print.h"
#include "qr/qr_single_readers.h"
#include "qr/qr_test_support.h"
#include "support/qr_decoding.h"

namespace korvane_test {
namespace {

bool Detect(const Processor& p, const cv::Mat& frame, QrCodeResult* result) {
  ImageInfo info = Describe(frame);
  return p->DetectQrCode(p.get(), &info, result);
}

// Four corners within 3 px of `expected`, in its order.
void ExpectCorners(const QrCodeResult& result, const std::vector<cv::Point>& expected) {
  ASSERT_EQ(result.pointCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(result.pointsX[i], expected[i].x, 3) << "corner " << i;
    EXPECT_NEAR(result.pointsY[i], expected[i].y, 3) << "corner " << i;
  }
}

class CornerOrder : public ::testing::TestWithParam<int> {};

// The library's corners, whichever reader found them, follow the order and
// positions of OpenCV's own detection on the same frame.
TEST_P(CornerOrder, MatchesOpenCvDetectionWhenRotated) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  cv::Mat frame = FrameWithCode("corner order");
  if (GetParam() >= 0) cv::rotate(frame, frame, GetParam());
  std::vector<cv::Point> expected;
  ASSERT_TRUE(cv::QRCodeDetector().detect(frame, expected));
  ASSERT_EQ(expected.size(), 4u);

  Processor p;
  QrCodeResult result = NoDrawing();
  ASSERT_TRUE(Detect(p, frame, &result));
  ExpectCorners(result, expected);
}

INSTANTIATE_TEST_SUITE_P(Rotations, CornerOrder,
                         ::testing::Values(-1, cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                           cv::ROTATE_90_COUNTERCLOCKWISE));

struct Payload {
  const char* name;
  std::vector<EncodedSegment> segments;  // what the symbol holds
  std::string utf8;                      // what the host must receive
  bool weChatReads;                      // its decoder refuses some designators
};

const std::string kChinese = "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac";  // 中文文本
const std::string kJapanese =
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88";  // 日本語テキスト

const std::vector<Payload>& Payloads() {
  static const std::vector<Payload> payloads = {
      // ISO-8859-1 bytes in byte mode, the QR default character set.
      {"Latin1",
       {{-1, QR_MODE_8,
         "Gr\xfc\xdf"
         "e aus K\xf6ln"}},
       "Gr\xc3\xbc\xc3\x9f"
       "e aus K\xc3\xb6ln",
       true},
      // Shift_JIS in Kanji mode.
      {"Kanji",
       {{-1, QR_MODE_KANJI, "\x93\xfa\x96\x7b\x8c\xea"}},
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
       true},
      // UTF-8 bytes without an ECI designator, as most generators write them.
      {"Utf8Japanese", {{-1, QR_MODE_8, kJapanese}}, kJapanese, true},
      // Designated character sets.
      {"Gb18030Eci32", {{32, QR_MODE_8, "\xd6\xd0\xce\xc4\xce\xc4\xb1\xbe"}}, kChinese, false},
      {"ShiftJisEci20",
       {{20, QR_MODE_8, "\x93\xfa\x96\x7b\x8c\xea"}},
       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
       true},
      {"Latin2Eci4", {{4, QR_MODE_8, "\xb1\xe6 \xbf"}}, "\xc4\x85\xc4\x87 \xc5\xbc", true},
      // ISO-8859-1 by designator, although its bytes form valid UTF-8.
      {"Latin1Eci3LooksUtf8",
       {{3, QR_MODE_8, "\xc3\xa9t\xc3\xa9"}},
       "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9",
       true},
  };
  return payloads;
}

// A clean print, and a faint one that only the WeChat decoder reads here, which
// hands out the symbol's raw bytes.
const std::vector<Rendering>& Prints() {
  static const std::vector<Rendering> prints = {
      {"clean", 6, 0, 0, 0, 0, 0, 255, false},
      {"faint", 5, 5, 0, 0.8, 4, 80, 140, false},
  };
  return prints;
}

class CharacterSet : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(CharacterSet, ArrivesAsUtf8) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  const Payload& payload = Payloads()[std::get<0>(GetParam())];
  const Rendering& print = Prints()[std::get<1>(GetParam())];
  if (std::string(print.name) == "faint" && !(KORVANE_HAVE_WECHAT_QRCODE && payload.weChatReads)) {
    GTEST_SKIP() << "no WeChat decoder for this payload";
  }
  const cv::Mat frame = Render(EncodeSegments(payload.segments), print, 1);
  Processor p;
  QrCodeResult result = NoDrawing();
  ASSERT_TRUE(Detect(p, frame, &result));
  EXPECT_EQ(Text(result), payload.utf8);
}

INSTANTIATE_TEST_SUITE_P(Payloads, CharacterSet,
                         ::testing::Combine(::testing::Range<size_t>(0, Payloads().size()),
                                            ::testing::Range<size_t>(0, Prints().size())),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
                           return std::string(Payloads()[std::get<0>(info.param)].name) + "_" +
                                  Prints()[std::get<1>(info.param)].name;
                         });

class ZbarDecodes : public ::testing::TestWithParam<int> {};

TEST_P(ZbarDecodes, CornersInTheDetectorsOrder) {
  if (!KORVANE_HAVE_ZBAR) GTEST_SKIP() << "no ZBar";
  std::vector<cv::Point> expected;
  const cv::Mat frame = FaintSharpPrint(EncodeWithOpenCv("corner order"), GetParam(), &expected);
  ASSERT_EQ(ReadZxingAlone(frame), "") << "zxing-cpp reads the print: ZBar no longer decodes it";
  Processor p;
  QrCodeResult result = NoDrawing();
  ASSERT_TRUE(Detect(p, frame, &result));
  EXPECT_EQ(Text(result), "corner order");
  ExpectCorners(result, expected);
}

INSTANTIATE_TEST_SUITE_P(Turns, ZbarDecodes,
                         ::testing::Values(-1, cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                           cv::ROTATE_90_COUNTERCLOCKWISE));

// ZBar's payload: designators it drops, UTF-8 it must leave alone, Latin-1
// that is no Shift_JIS for one valid pair in it.
TEST(ZbarDecodes, TextArrivesAsTheCodesText) {
  if (!KORVANE_HAVE_ZBAR) GTEST_SKIP() << "no ZBar";
  const std::vector<Payload> payloads = {
      Payloads()[3],
      Payloads()[2],
      {"Latin1OneShiftJisPair", {{-1, QR_MODE_8, "Ich w\xe4re gern"}}, "Ich w\xc3\xa4re gern", true},
  };
  Processor p;
  for (const Payload& payload : payloads) {
    std::vector<cv::Point> corners;
    const cv::Mat frame = FaintSharpPrint(EncodeSegments(payload.segments), -1, &corners);
    ASSERT_EQ(ReadZxingAlone(frame), "") << payload.name << ": zxing-cpp reads it, ZBar no longer decodes it";
    QrCodeResult result = NoDrawing();
    ASSERT_TRUE(Detect(p, frame, &result)) << payload.name;
    EXPECT_EQ(Text(result), payload.utf8) << payload.name;
  }
}

// A designator of six digits, the largest a symbol can hold, under which
// nothing the readers know stands: zxing-cpp 1.4 raises std::out_of_range
// while parsing it. A host gets an answer, not an exception.
TEST(UnknownDesignator, IsNoFailureOfTheCall) {
  const cv::Mat frame = Render(EncodeSegments({{999999, QR_MODE_8, "abc"}}), Prints()[0], 3);
  Processor p;
  QrCodeResult result = NoDrawing();
  bool decoded = false;
  EXPECT_NO_THROW(decoded = Detect(p, frame, &result));
  if (decoded) {
    EXPECT_EQ(result.pointCount, 4);
  }
}

// Everything written to file descriptor 1 while `body` runs, std::cout included.
template <typename Body>
std::string CaptureStdout(Body body) {
  std::cout.flush();
  std::fflush(stdout);
  FILE* sink = std::tmpfile();
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  body();
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string captured;
  std::rewind(sink);
  for (int c; (c = std::fgetc(sink)) != EOF;) captured.push_back(static_cast<char>(c));
  std::fclose(sink);
  return captured;
}

TEST(StandardOutput, StaysEmptyWhileReading) {
  Processor p;
  const cv::Mat withCode = FrameWithCode("quiet please");
  const cv::Mat withoutCode = PlainFrame();
  bool decoded = false, nothing = true;
  const std::string out = CaptureStdout([&] {
    QrCodeResult result = NoDrawing();
    decoded = Detect(p, withCode, &result);
    nothing = !Detect(p, withoutCode, &result);
  });
  EXPECT_EQ(decoded, kLibraryDecodesQr);
  EXPECT_TRUE(nothing);
  EXPECT_EQ(out, "");
}

// Frames for the described-copy check: none, a dark code and a light-on-dark one
// (the light one needs the readers' negative pass, the dark one their smoothing).
cv::Mat CopyCheckFrame(const std::string& kind, int type) {
  cv::Mat bgr = PlainFrame();
  if (kind != "noCode") {
    const Rendering print{"print", 6, 0, 0, 0, 0, 0, 255, kind == "lightOnDark"};
    bgr = Render(EncodeWithOpenCv("copy check"), print, 5);
  }
  return AsType(bgr, type);
}

class DescribedCopy : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

// Whatever the readers do to find a code, they work on images of their own: with
// both drawing flags zero the described image is the input, pixel for pixel.
TEST_P(DescribedCopy, EqualsTheInputWithoutDrawing) {
  const cv::Mat frame = CopyCheckFrame(std::get<0>(GetParam()), std::get<1>(GetParam()));
  Processor p;
  for (int call = 0; call < 2; ++call) {
    ImageInfo info = Describe(frame);
    QrCodeResult result = NoDrawing();
    p->DetectQrCode(p.get(), &info, &result);
    EXPECT_TRUE(SameImage(View(info), frame)) << "call " << call;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, DescribedCopy,
                         ::testing::Combine(::testing::Values("noCode", "darkOnLight", "lightOnDark"),
                                            ::testing::Values(CV_8UC1, CV_8UC3, CV_8UC4)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::to_string(CV_MAT_CN(std::get<1>(info.param))) + "channels";
                         });

// Decodes counted as correct only when the text is exactly the expected UTF-8.
TEST(Corpus, ChainReadsAtLeastAsManyAsEachReaderAlone) {
  const std::vector<CorpusImage> corpus = BuildCorpus();
  Processor p;
  int chain = 0;
  std::set<std::string> readByChain;
  for (const auto& c : corpus) {
    QrCodeResult result = NoDrawing();
    if (!Detect(p, c.image, &result)) continue;
    EXPECT_EQ(Text(result), c.text) << c.name;  // a wrong text is worse than none
    // The corners are the code's, in order, whichever reader decoded it.
    ASSERT_EQ(result.pointCount, 4) << c.name;
    for (int i = 0; i < result.pointCount; ++i) {
      const float slack = 2.0f * c.modulePx + 2.0f;
      EXPECT_NEAR(result.pointsX[i], c.corners[i].x, slack) << c.name << " corner " << i;
      EXPECT_NEAR(result.pointsY[i], c.corners[i].y, slack) << c.name << " corner " << i;
    }
    if (Text(result) == c.text) {
      ++chain;
      readByChain.insert(c.name);
    }
  }
  ::testing::Test::RecordProperty("chain", chain);
  std::printf("corpus of %zu: chain %d", corpus.size(), chain);
  for (const auto& reader : SingleReaders()) {
    if (!reader.available) continue;
    int alone = 0;
    for (const auto& c : corpus) {
      if (reader.read(c.image) != c.text) continue;
      ++alone;
      // Every code that some reader alone reads.
      EXPECT_EQ(readByChain.count(c.name), 1u) << c.name << " read by " << reader.name << " alone";
    }
    ::testing::Test::RecordProperty(reader.name, alone);
    std::printf(", %s alone %d", reader.name, alone);
    EXPECT_GE(chain, alone) << reader.name;
  }
  std::printf("\n");
}

}  // namespace
}  // namespace korvane_test
