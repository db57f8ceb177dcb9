// The text that ZBar and the WeChat decoder hand on, called directly with the
// library's own reader code: these readers decode only the codes the others
// miss, so through DetectQrCode most of their paths would stay unseen. Corner
// order, character sets with and without ECI designators, and zxing-cpp's
// reading of the symbol again that recovers the designators they drop.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <ostream>

#include "imaging/qr/qr_readers.h"
#include "imaging/qr/text_encoding.h"
#include "qr/qr_corpus.h"
#include "qr/qr_segment_encoder.h"

namespace korvane_test {
namespace {

cv::Mat Gray(const cv::Mat& bgr) {
  cv::Mat gray;
  cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
  return gray;
}

const Rendering kClean{"clean", 6, 0, 0, 0, 0, 0, 255, false};

// UTF-8 of the test texts.
const std::string kChinese = "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac";  // 中文文本
const std::string kJapanese =
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88";  // 日本語テキスト
const std::string kGb18030Chinese = "\xd6\xd0\xce\xc4\xce\xc4\xb1\xbe";
const std::string kShiftJisJapanese = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67";

struct TextCase {
  const char* name;
  std::vector<EncodedSegment> segments;
  std::string utf8;  // what the host must receive
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const std::vector<TextCase>& TextCases() {
  static const std::vector<TextCase> cases = {
      {"Gb18030Eci32", {{32, QR_MODE_8, kGb18030Chinese}}, kChinese},
      {"Gb2312Eci29", {{29, QR_MODE_8, kGb18030Chinese}}, kChinese},
      {"ShiftJisEci20", {{20, QR_MODE_8, kShiftJisJapanese}}, kJapanese},
      {"ShiftJisBytes", {{-1, QR_MODE_8, kShiftJisJapanese}}, kJapanese},
      {"ShiftJisKanjiMode", {{-1, QR_MODE_KANJI, kShiftJisJapanese}}, kJapanese},
      // One Kanji-mode character whose bytes alone would pass for Latin-1 (U+6F3E).
      {"OneKanjiModeCharacter", {{-1, QR_MODE_KANJI, "\xe0\x40"}}, "\xe6\xbc\xbe"},
      {"Utf8Eci26", {{26, QR_MODE_8, kChinese}}, kChinese},
      // Valid UTF-8 stays as it is, never converted a second time.
      {"Utf8", {{-1, QR_MODE_8, kJapanese}}, kJapanese},
      {"Latin1Eci3",
       {{3, QR_MODE_8,
         "Gr\xfc\xdf"
         "e aus K\xf6ln"}},
       "Gr\xc3\xbc\xc3\x9f"
       "e aus K\xc3\xb6ln"},
      {"Latin1",
       {{-1, QR_MODE_8,
         "Gr\xfc\xdf"
         "e aus K\xf6ln"}},
       "Gr\xc3\xbc\xc3\x9f"
       "e aus K\xc3\xb6ln"},
      // Latin-1 that holds one valid Shift_JIS pair (0xE4 0x72): still Latin-1.
      {"Latin1OneShiftJisPair", {{-1, QR_MODE_8, "Ich w\xe4re gern"}}, "Ich w\xc3\xa4re gern"},
      // Binary bytes, read as ISO-8859-1, though 0xE9 0x41 is a Shift_JIS pair.
      {"BinaryOneShiftJisPair",
       {{-1, QR_MODE_8, std::string("\x00\x10\xe9\x41\x7e", 5)}},
       std::string("\x00\x10\xc3\xa9\x41\x7e", 6)},
      // ISO-8859-1 by designator, although its bytes form valid UTF-8.
      {"Latin1Eci3LooksUtf8", {{3, QR_MODE_8, "\xc3\xa9t\xc3\xa9"}}, "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9"},
      {"Latin2Eci4", {{4, QR_MODE_8, "\xb1\xe6"}}, "\xc4\x85\xc4\x87"},
      {"Gb18030ThenUtf8", {{32, QR_MODE_8, kGb18030Chinese}, {26, QR_MODE_8, kChinese}}, kChinese + kChinese},
      {"DigitsThenGb18030", {{-1, QR_MODE_NUM, "2026"}, {32, QR_MODE_8, kGb18030Chinese}}, "2026" + kChinese},
  };
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; }

// Symbols are read again by zxing-cpp; a build without it reads payloads by
// their bytes alone.
constexpr const char* kNoZxing = "no zxing-cpp: symbols are not read again";

std::string RawBytes(const std::vector<EncodedSegment>& segments) {
  std::string raw;
  for (const auto& segment : segments) raw += segment.bytes;
  return raw;
}

class SegmentText : public ::testing::TestWithParam<TextCase> {};

// The symbol read again gives its bytes and the text, whatever the reader made
// of the payload.
TEST_P(SegmentText, ReadBackFromTheSymbol) {
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << kNoZxing;
  std::vector<cv::Point2f> corners;
  const cv::Mat gray = Gray(Render(EncodeSegments(GetParam().segments), kClean, 5, &corners));
  const auto symbol = korvane::ReadSymbolAt(gray, {corners.begin(), corners.end()});
  ASSERT_TRUE(symbol.has_value());
  EXPECT_EQ(symbol->text, GetParam().utf8);
  EXPECT_EQ(symbol->bytes, RawBytes(GetParam().segments));
}

INSTANTIATE_TEST_SUITE_P(Payloads, SegmentText, ::testing::ValuesIn(TextCases()), CaseName);

// Every version and level, at two pixels per module.
TEST(SymbolAgain, ReadEveryVersionAndLevel) {
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << kNoZxing;
  const std::string text = "\xd6\xd0\xce\xc4 version";
  for (int version = 1; version <= 40; ++version) {
    for (const QRecLevel level : {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H}) {
      const cv::Mat symbol = EncodeSegments({{32, QR_MODE_8, text}}, version, level);
      cv::Mat gray;
      cv::resize(symbol, gray, cv::Size(), 2, 2, cv::INTER_NEAREST);
      const int far = gray.cols - 8;
      const auto read = korvane::ReadSymbolAt(gray, {{8, 8}, {far, 8}, {far, far}, {8, far}});
      ASSERT_TRUE(read.has_value()) << "version " << version << " level " << level;
      EXPECT_EQ(read->bytes, text);
      EXPECT_EQ(read->text, "\xe4\xb8\xad\xe6\x96\x87 version");
    }
  }
}

// Light modules on dark, turned, in perspective, with corners half a module
// off, and with damaged modules that error correction repairs read alike; a
// symbol damaged beyond repair gives nothing rather than another text.
TEST(SymbolAgain, ReadRenderedSymbolsOrNothing) {
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << kNoZxing;
  const cv::Mat symbol = EncodeSegments({{32, QR_MODE_8, kGb18030Chinese}});
  cv::Mat damaged = symbol.clone();
  cv::rectangle(damaged, cv::Rect(15, 18, 3, 3), cv::Scalar(0), cv::FILLED);  // data modules
  const struct {
    Rendering r;
    const cv::Mat& symbol;
    float offModules;  // each corner moved this far, in or out
  } cases[] = {
      {{"inverted", 6, 0, 0, 0, 0, 0, 255, true}, symbol, 0},
      {{"rotated", 5, 120, 0, 0, 0, 0, 255, false}, symbol, 0},
      {{"perspective", 6, 10, 0.3, 0.8, 4, 0, 255, false}, symbol, 0},
      {{"halfOff", 6, 20, 0, 0, 0, 0, 255, false}, symbol, 0.5f},
      {{"damaged", 6, 0, 0, 0, 0, 0, 255, false}, damaged, 0},
  };
  for (const auto& c : cases) {
    std::vector<cv::Point2f> corners;
    const cv::Mat gray = Gray(Render(c.symbol, c.r, 3, &corners));
    std::vector<cv::Point> off;
    for (size_t i = 0; i < corners.size(); ++i) {
      const float d = (i % 2 ? c.offModules : -c.offModules) * c.r.modulePx;
      off.emplace_back(cvRound(corners[i].x + d), cvRound(corners[i].y - d));
    }
    const auto read = korvane::ReadSymbolAt(gray, off);
    ASSERT_TRUE(read.has_value()) << c.r.name;
    EXPECT_EQ(read->text, kChinese) << c.r.name;
  }
  cv::Mat ruined = symbol.clone();
  cv::rectangle(ruined, cv::Rect(12, 12, symbol.cols - 16, 8), cv::Scalar(0), cv::FILLED);
  std::vector<cv::Point2f> corners;
  const cv::Mat gray = Gray(Render(ruined, kClean, 3, &corners));
  EXPECT_FALSE(korvane::ReadSymbolAt(gray, {corners.begin(), corners.end()}).has_value());
}

// Corners a reader could hand on that span no symbol.
TEST(SymbolAgain, GiveNothingForCornersThatSpanNoSymbol) {
  const cv::Mat gray = Gray(PlainFrame());
  const std::vector<std::vector<cv::Point>> outlines = {
      {{100, 100}, {100, 100}, {100, 100}, {100, 100}},          // one point
      {{10, 10}, {200, 10}, {400, 10}, {600, 10}},               // a line
      {{10, 10}, {300, 300}, {300, 10}, {10, 300}},              // crossed
      {{-500, -500}, {2000, -500}, {2000, 2000}, {-500, 2000}},  // beyond the image
      {{0, 0}, {1 << 30, 0}, {1 << 30, 1 << 30}, {0, 1 << 30}},  // far beyond it
      {{200, 100}, {400, 100}, {400, 300}, {200, 300}},          // no code there
  };
  for (const auto& outline : outlines) EXPECT_FALSE(korvane::ReadSymbolAt(gray, outline).has_value());
}

// zxing-cpp's content in the ECI protocol: designators as a backslash and six
// digits, a literal backslash doubled.
TEST(EciContent, ConvertsEachPartByItsDesignator) {
  const struct {
    std::string content;
    std::optional<std::string> utf8;
  } cases[] = {
      {"]Q2\\000032" + kGb18030Chinese, kChinese},
      {"]Q2a\\\\b\\000003\xfc", "a\\b\xc3\xbc"},
      {"]Q2\xd6\xd0\\000026" + kChinese, "\xc3\x96\xc3\x90" + kChinese},
      {"]Q2\\000025\x4e\x2d\x65\x87", "\xe4\xb8\xad\xe6\x96\x87"},  // UTF-16, big-endian
      {"]Q2\\00003", std::nullopt},                                 // cut short
      {"]Q2\\000999abc", std::nullopt},                             // a character set not known here
      {"]Q3\\000032" + kGb18030Chinese, std::nullopt},              // FNC1: not this protocol
  };
  for (const auto& c : cases) EXPECT_EQ(korvane::EciContentToUtf8(c.content), c.utf8) << c.content;
}

// Bytes without a designator: what is UTF-8 and what is plain ASCII (the
// bytes 1 to 127, which read alike in every character set).
TEST(PlainBytes, ReadAsUtf8OrLatin1) {
  const struct {
    std::string bytes, utf8;
  } texts[] = {
      {"plain", "plain"},
      {"a\x80", "a\xc2\x80"},            // 0x80 is no ASCII
      {"\xc3\xa9", "\xc3\xa9"},          // UTF-8 stays as it is
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},  // overlong two-byte forms are no UTF-8
      {"\xc1\xbf", "\xc3\x81\xc2\xbf"},
  };
  for (const auto& t : texts) EXPECT_EQ(korvane::ToUtf8(t.bytes), t.utf8) << t.bytes;
  const struct {
    std::string bytes;
    bool ascii;
  } ascii[] = {
      {"plain text 127\x7f", true}, {"a\x80", false}, {std::string("a\0b", 3), false}, {"\xff", false}};
  for (const auto& a : ascii) EXPECT_EQ(korvane::IsPlainAscii(a.bytes), a.ascii) << a.bytes;
}

// A payload is converted by the segments of the symbol read back only where it
// is that symbol's: another reader's text, or a misread, keeps its own bytes.
TEST(PayloadText, TakesTheSymbolsSegmentsOnlyForItsOwnPayload) {
  std::vector<cv::Point2f> at;
  const cv::Mat gray = Gray(Render(EncodeSegments({{32, QR_MODE_8, kGb18030Chinese}}), kClean, 5, &at));
  const std::vector<cv::Point> corners(at.begin(), at.end());
  EXPECT_EQ(korvane::PayloadToUtf8(kGb18030Chinese, gray, corners), kChinese);
  const std::string other = kGb18030Chinese.substr(0, 4);  // not what the symbol holds
  EXPECT_EQ(korvane::PayloadToUtf8(other, gray, corners), korvane::ToUtf8(other));
}

#if KORVANE_HAVE_WECHAT_QRCODE
// The WeChat decoder hands out raw bytes; the reader hands on UTF-8.
TEST(WeChatText, ArrivesAsUtf8) {
  for (const TextCase& c : {TextCases()[3], TextCases()[9]}) {
    std::vector<cv::Point2f> at;
    const cv::Mat gray = Gray(Render(EncodeSegments(c.segments), kClean, 5, &at));
    EXPECT_EQ(korvane::ReadWithWeChatWhole(gray, {at.begin(), at.end()}), c.utf8) << c.name;
    EXPECT_EQ(korvane::ReadWithWeChat(gray, {at.begin(), at.end()}, 800), c.utf8) << c.name;
  }
}
#endif

#if KORVANE_HAVE_ZBAR
// ZBar misses the soft edges of the rendered scenes; it reads them binarised.
cv::Mat ZbarPrint(const cv::Mat& symbol, const Rendering& r, std::vector<cv::Point2f>* corners = nullptr) {
  cv::Mat gray = Gray(Render(symbol, r, 7, corners));
  cv::threshold(gray, gray, 128, 255, cv::THRESH_BINARY);
  return gray;
}

class ZbarText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ZbarText, ArrivesAsTheCodesText) {
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << kNoZxing;
  const cv::Mat gray = ZbarPrint(EncodeSegments(GetParam().segments), kClean);
  const korvane::QrReading reading = korvane::ReadWithZbar(gray);
  EXPECT_EQ(reading.text, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Payloads, ZbarText, ::testing::ValuesIn(TextCases()), CaseName);

class ZbarCorners : public ::testing::TestWithParam<Rendering> {};

// ZBar goes round a symbol in its own order; the reader hands the corners on in
// cv::QRCodeDetector's: the code's own top-left, top-right, bottom-right,
// bottom-left, wherever the code's top points.
TEST_P(ZbarCorners, FollowTheDetectorsOrder) {
  std::vector<cv::Point2f> expected;
  const Rendering& r = GetParam();
  const cv::Mat gray = ZbarPrint(EncodeWithOpenCv("corner order"), r, &expected);
  const korvane::QrReading reading = korvane::ReadWithZbar(gray);
  ASSERT_EQ(reading.text, "corner order");
  ASSERT_EQ(reading.corners.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(reading.corners[i].x, expected[i].x, r.modulePx + 2) << "corner " << i;
    EXPECT_NEAR(reading.corners[i].y, expected[i].y, r.modulePx + 2) << "corner " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, ZbarCorners,
                         ::testing::Values(Rendering{"upright", 6, 0, 0, 0, 0, 0, 255, false},
                                           Rendering{"left", 6, 90, 0, 0, 0, 0, 255, false},
                                           Rendering{"upsideDown", 6, 180, 0, 0, 0, 0, 255, false},
                                           Rendering{"right", 6, 270, 0, 0, 0, 0, 255, false},
                                           Rendering{"turned30", 6, 30, 0, 0, 0, 0, 255, false},
                                           Rendering{"perspective", 6, 200, 0.15, 0, 0, 0, 255, false}),
                         [](const ::testing::TestParamInfo<Rendering>& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace korvane_test
