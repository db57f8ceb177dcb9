// DetectQrCode through the table: text and corners handed out, buffers owned by
// the processor, the host's record and pixels left alone, and the annotation
// drawn with the host's options. Input it refuses: imaging/refused_input_test.cpp.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "qr/qr_test_support.h"
#include "support/qr_decoding.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

const std::string kPayload = "https://example.org/korvane?frame=42";

bool Detect(const Processor& p, ImageInfo* info, QrCodeResult* result) {
  return p->DetectQrCode(p.get(), info, result);
}

class DetectsMadeCode : public ::testing::TestWithParam<int> {};

TEST_P(DetectsMadeCode, ExactBytesAndFourIntegerCornersInsideTheImage) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  Processor p;
  const cv::Mat frame = FrameWithCode(kPayload, GetParam());
  const cv::Mat pristine = frame.clone();
  ImageInfo info = Describe(frame);
  QrCodeResult result = NoDrawing();
  const QrCodeResult before = result;

  ASSERT_TRUE(Detect(p, &info, &result));
  ASSERT_EQ(result.textLength, static_cast<int32_t>(kPayload.size()));
  EXPECT_EQ(Text(result), kPayload);
  ASSERT_EQ(result.pointCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(result.pointsX[i], 0);
    EXPECT_LT(result.pointsX[i], frame.cols);
    EXPECT_GE(result.pointsY[i], 0);
    EXPECT_LT(result.pointsY[i], frame.rows);
  }
  // The outline spans the code, 29 modules of 6 px, give or take two modules.
  const cv::Rect box = cv::boundingRect(std::vector<cv::Point>{{result.pointsX[0], result.pointsY[0]},
                                                               {result.pointsX[1], result.pointsY[1]},
                                                               {result.pointsX[2], result.pointsY[2]},
                                                               {result.pointsX[3], result.pointsY[3]}});
  EXPECT_NEAR(box.width, 29 * 6, 2 * 6);
  EXPECT_NEAR(box.height, 29 * 6, 2 * 6);

  // Only the five out fields were written; padding and options are the host's.
  QrCodeResult expected = before;
  expected.textLength = result.textLength;
  expected.text = result.text;
  expected.pointCount = result.pointCount;
  expected.pointsX = result.pointsX;
  expected.pointsY = result.pointsY;
  EXPECT_TRUE(SameBytes(result, expected));

  // The described image is the processor's copy, equal to the input.
  EXPECT_NE(info.data, frame.data);
  EXPECT_EQ(info.type, frame.type());
  EXPECT_TRUE(SameImage(View(info), frame));
  EXPECT_TRUE(SameImage(frame, pristine));
}

INSTANTIATE_TEST_SUITE_P(Types, DetectsMadeCode, ::testing::Values(CV_8UC1, CV_8UC3, CV_8UC4));

// A build that cannot decode has no earlier reading, and returns 0 for the code
// too, leaving that record alone as well.
TEST(DetectQrCode, NoCodeReturnsZeroAndLeavesRecordAndEarlierBuffersAlone) {
  Processor p;
  const cv::Mat withCode = FrameWithCode(kPayload);
  ImageInfo first = Describe(withCode);
  QrCodeResult earlier = NoDrawing();
  const QrCodeResult earlierBefore = earlier;
  ASSERT_EQ(Detect(p, &first, &earlier), kLibraryDecodesQr);
  if (!kLibraryDecodesQr) {
    EXPECT_TRUE(SameBytes(earlier, earlierBefore));
  }

  const cv::Mat empty = PlainFrame();
  const cv::Mat pristine = empty.clone();
  ImageInfo info = Describe(empty);
  QrCodeResult result = PatternRecord(0xC3);
  const QrCodeResult before = result;
  EXPECT_FALSE(Detect(p, &info, &result));
  EXPECT_TRUE(SameBytes(result, before));
  EXPECT_NE(info.data, empty.data);
  EXPECT_TRUE(SameImage(View(info), empty));
  EXPECT_TRUE(SameImage(empty, pristine));
  // The buffers of the earlier reading are still there and unchanged.
  if (!kLibraryDecodesQr) return;
  EXPECT_EQ(Text(earlier), kPayload);
  EXPECT_EQ(earlier.pointCount, 4);
  EXPECT_GE(earlier.pointsX[2], earlier.pointsX[0]);
}

TEST(DetectQrCode, SecondDecodeReplacesEveryBuffer) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  Processor p;
  const std::string longer = kPayload + "&and=a-longer-second-payload-than-the-first";
  const cv::Mat a = FrameWithCode("short"), b = FrameWithCode(longer);
  ImageInfo infoA = Describe(a), infoB = Describe(b);
  QrCodeResult first = NoDrawing(), second = NoDrawing();
  ASSERT_TRUE(Detect(p, &infoA, &first));
  ASSERT_TRUE(Detect(p, &infoB, &second));
  EXPECT_EQ(Text(second), longer);
  EXPECT_EQ(second.pointCount, 4);
  // A third, empty frame keeps the second reading's buffers readable.
  const cv::Mat empty = PlainFrame();
  ImageInfo infoEmpty = Describe(empty);
  QrCodeResult untouched = NoDrawing();
  EXPECT_FALSE(Detect(p, &infoEmpty, &untouched));
  EXPECT_EQ(Text(second), longer);
}

TEST(DetectQrCode, BothFlagsZeroDescribesTheUnchangedCopy) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  Processor p;
  const cv::Mat frame = FrameWithCode(kPayload);
  ImageInfo info = Describe(frame);
  QrCodeResult result = NoDrawing();
  result.outlineThickness = 5;
  result.textScale = 2.0;
  ASSERT_TRUE(Detect(p, &info, &result));
  EXPECT_EQ(result.textLength, static_cast<int32_t>(kPayload.size()));
  EXPECT_TRUE(SameImage(View(info), frame));
}

// The annotation the library must produce, drawn here with the documented
// arguments from the corners it reported.
cv::Mat ExpectedAnnotation(const cv::Mat& input, const QrCodeResult& r) {
  cv::Mat expected = input.clone();
  std::vector<cv::Point> corners;
  for (int i = 0; i < r.pointCount; ++i) corners.emplace_back(r.pointsX[i], r.pointsY[i]);
  if (r.drawOutline != 0) {
    cv::polylines(expected, corners, true,
                  cv::Scalar(r.outlineColor[2], r.outlineColor[1], r.outlineColor[0], 0), r.outlineThickness,
                  cv::LINE_8, 0);
  }
  if (r.drawText != 0) {
    cv::putText(expected, Text(r), corners[0], cv::FONT_HERSHEY_COMPLEX, r.textScale,
                cv::Scalar(r.textColor[2], r.textColor[1], r.textColor[0], 0), 2, cv::LINE_8, false);
  }
  return expected;
}

struct Drawing {
  uint8_t outline, text;
  int32_t thickness;
  double textScale;
};

void PrintTo(const Drawing& d, std::ostream* os) {
  *os << "outline " << int(d.outline) << " text " << int(d.text) << " thickness " << d.thickness << " scale "
      << d.textScale;
}

class Annotates : public ::testing::TestWithParam<Drawing> {};

// Any non-zero flag counts; the text takes the host's scale and keeps thickness
// 2 whatever the outline's; the text goes over the outline; the host's pixels
// stay as they were.
TEST_P(Annotates, AsTheHostAskedWithFixedTextArguments) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  Processor p;
  const cv::Mat frame = FrameWithCode(kPayload);
  const cv::Mat pristine = frame.clone();
  ImageInfo info = Describe(frame);
  QrCodeResult result = NoDrawing();
  result.drawOutline = GetParam().outline;
  result.drawText = GetParam().text;
  result.outlineThickness = GetParam().thickness;
  result.textScale = GetParam().textScale;
  const uint8_t outline[3] = {255, 0, 0}, text[3] = {10, 200, 30};
  std::memcpy(result.outlineColor, outline, 3);
  std::memcpy(result.textColor, text, 3);

  ASSERT_TRUE(Detect(p, &info, &result));
  const cv::Mat annotated = View(info);
  EXPECT_FALSE(SameImage(annotated, frame));
  EXPECT_TRUE(SameImage(annotated, ExpectedAnnotation(frame, result)));
  EXPECT_TRUE(SameImage(frame, pristine));
}

INSTANTIATE_TEST_SUITE_P(Flags, Annotates,
                         ::testing::Values(Drawing{1, 0, 3, 0.6}, Drawing{2, 0, 1, 0.6},
                                           Drawing{255, 0, 7, 0.6}, Drawing{0, 1, 9, 0.6},
                                           Drawing{0, 2, 1, 0.6}, Drawing{0, 255, 4, 0.6},
                                           Drawing{1, 1, 6, 0.6}, Drawing{255, 2, 1, 0.6},
                                           Drawing{0, 1, 2, 1.3}, Drawing{1, 3, 4, 1.3}));

TEST(DetectQrCode, OutlineBytesAreRedGreenBlue) {
  if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
  Processor p;
  const cv::Mat frame = FrameWithCode(kPayload);
  ImageInfo info = Describe(frame);
  QrCodeResult result = NoDrawing();
  result.drawOutline = 1;
  result.outlineThickness = 3;
  const uint8_t red[3] = {255, 0, 0};
  std::memcpy(result.outlineColor, red, 3);
  ASSERT_TRUE(Detect(p, &info, &result));
  const cv::Mat annotated = View(info);
  for (int i = 0; i < result.pointCount; ++i) {
    const cv::Vec3b pixel = annotated.at<cv::Vec3b>(result.pointsY[i], result.pointsX[i]);
    EXPECT_EQ(pixel, cv::Vec3b(0, 0, 255)) << "corner " << i;
  }
}

}  // namespace
}  // namespace korvane_test
