// What DetectQrCode reads with zxing-cpp 2.x that it does not with 1.4,
// through the function table as a host calls it. Each case names the version
// it needs and is skipped with its reason in a build with an older one.
#include <gtest/gtest.h>

#include "qr/qr_dense_fixtures.h"
#include "qr/qr_test_support.h"

namespace korvane_test {
namespace {

constexpr int kZxingMajor = KORVANE_ZXING_MAJOR;  // 0 without zxing-cpp
// zxing-cpp 2.x denoises only when built with its experimental API, as
// tools/zxing2.sh builds it (distribution packages leave it out).
#if KORVANE_ZXING_MAJOR >= 2 && defined(ZXING_EXPERIMENTAL_API)
constexpr bool kZxingDenoises = true;
#else
constexpr bool kZxingDenoises = false;
#endif

bool Detect(const Processor& p, const cv::Mat& frame, QrCodeResult* result) {
  ImageInfo info = Describe(frame);
  return p->DetectQrCode(p.get(), &info, result);
}

// Version 40 at about 2 px per module on curved paper: zxing-cpp 2.x's quick
// pass reads it, with the code's four corners on the picture.
TEST(ZxingVersions, Version40OnCurvedPaper) {
  if (kZxingMajor < 2) GTEST_SKIP() << "needs zxing-cpp 2.x: 1.4 does not read version 40 at 2 px per module";
  const cv::Mat frame = CurvedVersion40();
  Processor p;
  QrCodeResult result = NoDrawing();
  ASSERT_TRUE(Detect(p, frame, &result));
  EXPECT_EQ(Text(result), DenseText());
  ASSERT_EQ(result.pointCount, 4);
  // Corners near the symbol's: 20 px of margin, then the quiet zone of 4 modules.
  const cv::Rect symbol(20 + 9, 20 + 9, frame.cols - 2 * 29, frame.rows - 2 * 29);
  for (int i = 0; i < 4; ++i) {
    const cv::Point corner(result.pointsX[i], result.pointsY[i]);
    EXPECT_TRUE((symbol + cv::Size(24, 24) - cv::Point(12, 12)).contains(corner)) << "corner " << i << corner;
  }
}

// Modules printed with white gaps of 3 px in cells of 8: zxing-cpp 2.x's
// harder pass joins them (its denoising); 1.4 and the other readers do not.
TEST(ZxingVersions, ModulesWithWhiteGaps) {
  if (!kZxingDenoises) {
    GTEST_SKIP() << "needs zxing-cpp 2.x with its experimental API (denoising): 1.4 does not join modules "
                    "printed with gaps";
  }
  const cv::Mat frame = GappedPrint(EncodeWithOpenCv("white gaps between modules"), 8, 3);
  Processor p;
  QrCodeResult result = NoDrawing();
  ASSERT_TRUE(Detect(p, frame, &result));
  EXPECT_EQ(Text(result), "white gaps between modules");
  EXPECT_EQ(result.pointCount, 4);
}

}  // namespace
}  // namespace korvane_test
