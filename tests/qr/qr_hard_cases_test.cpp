// DetectQrCode on the hard cases of real pictures, made here (no quiet zone,
// small images, a broken finder ring, a logo, glare and shadow, a small code in
// a large frame, moiré, perspective with blur), and on frames without a code,
// including ones with finder-like squares, that must come back empty.
#include <gtest/gtest.h>

#include "qr/qr_hard_fixtures.h"
#include "qr/qr_photos.h"
#include "qr/qr_sheets.h"
#include "qr/qr_test_support.h"
#include "support/qr_decoding.h"

namespace korvane_test {
namespace {

// Every hard fixture is read by at least one of the fallback readers alone; the
// chain reads them all only when it has all three.
constexpr bool kAllFallbacks = KORVANE_HAVE_ZXING && KORVANE_HAVE_ZBAR && KORVANE_HAVE_WECHAT_QRCODE;

const std::vector<HardFixture>& Fixtures() {
  static const std::vector<HardFixture> fixtures = HardFixtures();
  return fixtures;
}

class HardFixtureRead : public ::testing::TestWithParam<size_t> {};

// The exact text or nothing, in any build; in a build with every fallback, the text.
TEST_P(HardFixtureRead, GivesTheCodesText) {
  const HardFixture& fixture = Fixtures()[GetParam()];
  Processor p;
  ImageInfo info = Describe(fixture.image);
  QrCodeResult result = NoDrawing();
  const bool decoded = p->DetectQrCode(p.get(), &info, &result);
  if (decoded) {
    EXPECT_EQ(Text(result), fixture.text);
    // Four corners inside the image.
    ASSERT_EQ(result.pointCount, 4);
    for (int i = 0; i < result.pointCount; ++i) {
      EXPECT_GE(result.pointsX[i], -fixture.image.cols / 10) << "corner " << i;
      EXPECT_LE(result.pointsX[i], fixture.image.cols * 11 / 10) << "corner " << i;
      EXPECT_GE(result.pointsY[i], -fixture.image.rows / 10) << "corner " << i;
      EXPECT_LE(result.pointsY[i], fixture.image.rows * 11 / 10) << "corner " << i;
    }
  }
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  if (!kAllFallbacks) {
    GTEST_SKIP() << "reading every hard case needs zxing-cpp, ZBar and the WeChat decoder (this build "
                 << (decoded ? "read" : "did not read") << " this one)";
  }
  EXPECT_TRUE(decoded);
}

INSTANTIATE_TEST_SUITE_P(Families, HardFixtureRead, ::testing::Range<size_t>(0, Fixtures().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = Fixtures()[info.param].name;
                           for (char& c : name) c = c == '/' ? '_' : c;
                           return name;
                         });

// Three finder-like nested squares as a code has them, but no code between.
cv::Mat DecoyFinders() {
  cv::Mat scene = Bgr(Pasted(cv::Mat(1, 1, CV_8UC1, cv::Scalar(255)), 1, cv::Size(640, 480), {0, 0}, 4));
  for (const cv::Point corner : {cv::Point(200, 120), cv::Point(380, 120), cv::Point(200, 300)}) {
    cv::rectangle(scene, cv::Rect(corner, cv::Size(70, 70)), cv::Scalar::all(255), cv::FILLED);
    cv::rectangle(scene, cv::Rect(corner + cv::Point(5, 5), cv::Size(60, 60)), cv::Scalar::all(0),
                  cv::FILLED);
    cv::rectangle(scene, cv::Rect(corner + cv::Point(15, 15), cv::Size(40, 40)), cv::Scalar::all(255),
                  cv::FILLED);
    cv::rectangle(scene, cv::Rect(corner + cv::Point(25, 25), cv::Size(20, 20)), cv::Scalar::all(0),
                  cv::FILLED);
  }
  return scene;
}

// A screen's pixel grid with a soft picture on it and no code: moiré alone.
cv::Mat MonitorWithoutCode() {
  cv::Mat gray;
  cv::cvtColor(PlainFrame(5)(cv::Rect(100, 100, 160, 160)), gray, cv::COLOR_BGR2GRAY);
  return OnMonitor(gray, 4, 0.55, 3);
}

// A frame of windows-like tiles: nested squares all over, none of them a code.
cv::Mat Tiles() {
  cv::Mat scene(720, 1280, CV_8UC3, cv::Scalar::all(200));
  for (int y = 10; y + 60 < scene.rows; y += 80) {
    for (int x = 10; x + 60 < scene.cols; x += 80) {
      cv::rectangle(scene, cv::Rect(x, y, 60, 60), cv::Scalar::all(40), 6);
      cv::rectangle(scene, cv::Rect(x + 20, y + 20, 20, 20), cv::Scalar::all(40), cv::FILLED);
    }
  }
  return scene;
}

struct CodeFree {
  const char* name;
  cv::Mat (*make)();
};

class CodeFreeFrame : public ::testing::TestWithParam<CodeFree> {};

TEST_P(CodeFreeFrame, ReturnsNothing) {
  const cv::Mat frame = GetParam().make();
  Processor p;
  ImageInfo info = Describe(frame);
  const QrCodeResult before = NoDrawing();
  QrCodeResult result = before;
  EXPECT_FALSE(p->DetectQrCode(p.get(), &info, &result));
  EXPECT_EQ(std::memcmp(&result, &before, sizeof result), 0) << "the record was written";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CodeFreeFrame,
    ::testing::Values(CodeFree{"plain", [] { return PlainFrame(); }},
                      CodeFree{"cluttered", [] { return ClutteredFrame(); }},
                      CodeFree{"clutteredLarge",
                               [] {
                                 cv::Mat large;
                                 cv::resize(ClutteredFrame(9), large, cv::Size(1280, 720));
                                 return large;
                               }},
                      CodeFree{"decoyFinders", DecoyFinders}, CodeFree{"monitor", MonitorWithoutCode},
                      CodeFree{"tiles", Tiles},
                      // Too small for any code, down to one pixel or one row.
                      CodeFree{"onePixel", [] { return cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(90)); }},
                      CodeFree{"threeByTwo", [] { return cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(200)); }},
                      CodeFree{"oneRow", [] { return cv::Mat(1, 900, CV_8UC3, cv::Scalar::all(30)); }},
                      CodeFree{"longThinStrip",
                               [] { return cv::Mat(3, 6000, CV_8UC3, cv::Scalar::all(120)); }}),
    [](const ::testing::TestParamInfo<CodeFree>& info) { return std::string(info.param.name); });

// Images full of finder patterns, through the table: a label of a sheet, the
// one code among squares, nothing from squares alone.
TEST(Sheets, GiveOneCodeOrNothing) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << "reading a sheet needs zxing-cpp";
  const struct {
    const char* name;
    cv::Mat image;
    std::string text;  // "label" for any label of the sheet
  } sheets[] = {
      {"labels", Bgr(LabelSheet(100)), "label"},
      {"oneCode", Bgr(GridWithOneCode(1024, "one code among squares")), "one code among squares"},
      {"squares", Bgr(FinderGrid(1024)), ""},
  };
  Processor p;
  for (const auto& sheet : sheets) {
    ImageInfo info = Describe(sheet.image);
    QrCodeResult result = NoDrawing();
    const bool decoded = p->DetectQrCode(p.get(), &info, &result);
    EXPECT_EQ(decoded, !sheet.text.empty()) << sheet.name;
    if (!decoded) continue;
    if (sheet.text == "label") {
      EXPECT_EQ(Text(result).rfind("label ", 0), 0u) << Text(result);
    } else {
      EXPECT_EQ(Text(result), sheet.text);
    }
    EXPECT_EQ(result.pointCount, 4) << sheet.name;
  }
}

// Camera pictures without a code: 1280x720 views across the part of a real
// photo below its code (grass, road, a parking meter's foot).
TEST(CodeFreePhoto, ViewsAwayFromTheCodeReturnNothing) {
  const cv::Mat photo = cv::imread(PhotoFolder() + "/boofcv/nominal/image024.jpg");
  if (photo.cols != 3024 || photo.rows != 4032) KORVANE_WITHOUT_PHOTOS();
  Processor p;
  for (int x = 0; x + 1600 <= photo.cols; x += 350) {
    cv::Mat view;
    cv::resize(photo(cv::Rect(x, 2400, 1600, 900)), view, cv::Size(1280, 720), 0, 0, cv::INTER_AREA);
    ImageInfo info = Describe(view);
    QrCodeResult result = NoDrawing();
    EXPECT_FALSE(p->DetectQrCode(p.get(), &info, &result)) << "view at x " << x << ": " << Text(result);
  }
}

}  // namespace
}  // namespace korvane_test
