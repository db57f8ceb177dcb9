// DetectQrCode when the outline's thickness is one that OpenCV's polylines
// refuses. The plain table stores the reading and then raises from the drawing
// (its out fields are already written); the guarded table refuses such options
// before anything runs, so the host's records stay as they were.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "qr/qr_test_support.h"
#include "support/guarded_library.h"
#include "support/qr_decoding.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

const std::string kPayload = "KORVANE-0012";  // 12 bytes

QrCodeResult Outline(int32_t thickness) {
  QrCodeResult result = NoDrawing();
  result.drawOutline = 1;
  result.outlineThickness = thickness;
  return result;
}

const int32_t kRefusedThicknesses[] = {-5, -1, 32768, 40000};

TEST(QrDrawingRefusal, PlainTableRaisesWithTheReadingAlreadyWritten) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  const cv::Mat frame = FrameWithCode(kPayload);
  for (int32_t thickness : kRefusedThicknesses) {
    SCOPED_TRACE(thickness);
    Processor p;
    ImageInfo image = Describe(frame);
    const ImageInfo imageBefore = image;
    QrCodeResult result = Outline(thickness);
    EXPECT_THROW(p->DetectQrCode(p.get(), &image, &result), cv::Exception);
    EXPECT_EQ(result.textLength, 12);
    EXPECT_EQ(Text(result), kPayload);
    EXPECT_TRUE(SameBytes(image, imageBefore));
  }
}

TEST(QrDrawingRefusal, GuardedTableRefusesBeforeWritingAnything) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  const cv::Mat frame = FrameWithCode(kPayload);
  for (int32_t thickness : kRefusedThicknesses) {
    SCOPED_TRACE(thickness);
    GuardedProcessor p;
    ImageInfo image = Describe(frame);
    const ImageInfo imageBefore = image;
    QrCodeResult result = Outline(thickness);
    const QrCodeResult resultBefore = result;
    EXPECT_FALSE(p->DetectQrCode(p.get(), &image, &result));
    const KorvaneError error = p.TakeError();
    EXPECT_EQ(error.kind, KORVANE_ERROR_REFUSED);
    EXPECT_EQ(error.slot, KORVANE_SLOT_DETECT_QR_CODE);
    EXPECT_EQ(
        std::string(error.message),
        "outlineThickness must be 0 to 32767 when drawOutline is set, got " + std::to_string(thickness));
    EXPECT_TRUE(SameBytes(result, resultBefore));
    EXPECT_TRUE(SameBytes(image, imageBefore));
  }
}

// The ends of the range, and any thickness while no outline is drawn, go through.
TEST(QrDrawingRefusal, GuardedTableTakesThicknessesOpenCvDraws) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  const cv::Mat frame = FrameWithCode(kPayload);
  QrCodeResult zero = Outline(0), notDrawn = Outline(-5);
  notDrawn.drawOutline = 0;
  for (QrCodeResult result : {zero, notDrawn, Outline(1), Outline(32767)}) {
    SCOPED_TRACE(result.outlineThickness);
    GuardedProcessor p;
    ImageInfo image = Describe(frame);
    EXPECT_TRUE(p->DetectQrCode(p.get(), &image, &result));
    EXPECT_EQ(p.TakeError().kind, KORVANE_ERROR_NONE);
    EXPECT_EQ(Text(result), kPayload);
  }
}

}  // namespace
}  // namespace korvane_test
