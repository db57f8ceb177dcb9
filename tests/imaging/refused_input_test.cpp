// Every image operation on input that OpenCV refuses: the cv::Exception
// reaches the host's call, and the host's records (the ImageInfo, and for
// DetectQrCode the QrCodeResult) keep every byte, padding included, as do the
// host's pixels. And every operation on an image without pixels, described as
// 0 x 0 with a null data pointer: the operations whose OpenCV call refuses an
// empty source raise as above; the others describe an empty result.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/image_operations.h"
#include "support/korvane_library.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

// What a host left in the bytes the library must not write.
constexpr unsigned char kHostPadding = 0xAB;
constexpr unsigned char kQrRecordFill = 0x77;

// Operations whose OpenCV call takes an empty source (cv::flip,
// cv::bitwise_not and cv::threshold make an empty result); the others refuse
// it: cv::dilate, cv::erode, cv::cvtColor, cv::inRange and the QR detector
// assert a non-empty source, and LabelComponents refuses it itself, since
// OpenCV's labelling would read a row that is not there.
bool TakesEmptyImage(KorvaneSlot slot) {
  switch (slot) {
    case KORVANE_SLOT_FLIP_VERTICAL:
    case KORVANE_SLOT_FLIP_HORIZONTAL:
    case KORVANE_SLOT_INVERT:
    case KORVANE_SLOT_THRESHOLD_OTSU:
    case KORVANE_SLOT_THRESHOLD_FIXED:
      return true;
    default:
      return false;
  }
}

struct InputCase {
  std::string name;
  KorvaneSlot slot;
  int type;
  int32_t channels;  // the record's field: MaskInRange decides by it
  int32_t width;
  int32_t height;
  bool nullData = false;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; }

InputCase Case(KorvaneSlot slot, const char* what, int type, int32_t width, int32_t height) {
  return {std::string(ImageOperationAt(slot).name) + "_" + what, slot, type, CV_MAT_CN(type), width, height};
}

// The empty image for every operation and every type it takes.
std::vector<InputCase> EmptyImages(bool taken) {
  std::vector<InputCase> cases;
  for (const ImageOperation& op : ImageOperations()) {
    if (TakesEmptyImage(op.slot) != taken) continue;
    for (int type : op.acceptedTypes) {
      cases.push_back({std::string(op.name) + "_Empty" + TypeName(type) + "NullData", op.slot, type,
                       CV_MAT_CN(type), 0, 0, true});
    }
  }
  return cases;
}

std::vector<InputCase> RefusedCases() {
  std::vector<InputCase> cases = {
      Case(KORVANE_SLOT_TO_GRAY, "OneChannel", CV_8UC1, 37, 23),
      Case(KORVANE_SLOT_TO_GRAY, "TwoChannels", CV_8UC2, 37, 23),
      Case(KORVANE_SLOT_TO_GRAY, "SignedDepth", CV_8SC3, 37, 23),
      Case(KORVANE_SLOT_THRESHOLD_OTSU, "ThreeChannels", CV_8UC3, 37, 23),
      Case(KORVANE_SLOT_THRESHOLD_OTSU, "Float", CV_32FC1, 37, 23),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "ThreeChannels", CV_8UC3, 5, 5),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "SixteenBit", CV_16UC1, 5, 5),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "Float", CV_32FC1, 5, 5),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "NoPixels", CV_8UC1, 0, 0),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "NoRows", CV_8UC1, 5, 0),
      Case(KORVANE_SLOT_LABEL_COMPONENTS, "NoColumns", CV_8UC1, 0, 5),
      Case(KORVANE_SLOT_MASK_IN_RANGE, "FourChannelsSigned", CV_8SC4, 5, 5),
      Case(KORVANE_SLOT_MASK_IN_RANGE, "FourChannelsDouble", CV_64FC4, 5, 5),
      Case(KORVANE_SLOT_MASK_IN_RANGE, "HalfFloatOneChannel", CV_16FC1, 5, 5),
      Case(KORVANE_SLOT_MASK_IN_RANGE, "HalfFloatThreeChannels", CV_16FC3, 5, 5),
      Case(KORVANE_SLOT_MASK_IN_RANGE, "NoPixels", CV_8UC1, 0, 0),
      Case(KORVANE_SLOT_DETECT_QR_CODE, "SixteenBit", CV_16UC1, 64, 64),
      Case(KORVANE_SLOT_DETECT_QR_CODE, "FloatThreeChannels", CV_32FC3, 64, 64),
      Case(KORVANE_SLOT_DETECT_QR_CODE, "TwoChannels", CV_8UC2, 64, 64),
  };
  for (InputCase& empty : EmptyImages(false)) cases.push_back(empty);
  return cases;
}

// The host's record for a case: over `pixels` (large enough for every case)
// unless the case has no data, with padding the library must leave alone.
ImageInfo RecordFor(const InputCase& c, const cv::Mat& pixels) {
  ImageInfo info = FilledRecord<ImageInfo>(kHostPadding);
  info.type = c.type;
  info.depth = CV_MAT_DEPTH(c.type);
  info.channels = c.channels;
  info.width = c.width;
  info.height = c.height;
  info.continuous = 1;
  info.data = c.nullData ? nullptr : pixels.data;
  return info;
}

// Host pixels with varied values, larger than any case needs.
cv::Mat HostPixels() {
  cv::Mat pixels(64, 64, CV_64FC4);
  cv::randu(pixels, 0, 255);
  return pixels;
}

class RefusedInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(RefusedInput, RaisesCvExceptionAndLeavesTheRecordsAndPixelsAlone) {
  const InputCase& c = GetParam();
  const cv::Mat pixels = HostPixels();
  const cv::Mat pristine = pixels.clone();
  ImageInfo info = RecordFor(c, pixels);
  const ImageInfo before = info;
  QrCodeResult result = FilledRecord<QrCodeResult>(kQrRecordFill);
  const QrCodeResult resultBefore = result;
  OperationArguments arguments;
  arguments.qrResult = &result;

  Processor p;
  EXPECT_THROW(ImageOperationAt(c.slot).Run(*p, &info, arguments), cv::Exception);
  EXPECT_TRUE(SameBytes(info, before));
  EXPECT_TRUE(SameBytes(result, resultBefore));
  EXPECT_TRUE(SameImage(pixels, pristine)) << "the host's pixels changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInput, ::testing::ValuesIn(RefusedCases()), CaseName);

class EmptyImage : public ::testing::TestWithParam<InputCase> {};

// The result is what the operation's own OpenCV call makes of an empty
// source: no pixels and the input's type. The processor goes on working.
TEST_P(EmptyImage, DescribesAnEmptyResultOfTheInputsType) {
  const InputCase& c = GetParam();
  const ImageOperation& op = ImageOperationAt(c.slot);
  ImageInfo info = RecordFor(c, cv::Mat());
  cv::Mat expected;
  op.direct(cv::Mat(0, 0, c.type, nullptr), expected, {});
  ASSERT_TRUE(expected.empty());

  Processor p;
  op.Run(*p, &info);
  EXPECT_EQ(info.width, 0);
  EXPECT_EQ(info.height, 0);
  EXPECT_EQ(info.data, nullptr);
  EXPECT_EQ(info.type, expected.type());
  EXPECT_EQ(info.type, c.type);
  EXPECT_EQ(info.depth, expected.depth());
  EXPECT_EQ(info.channels, expected.channels());
  EXPECT_EQ(info.continuous, expected.isContinuous() ? 1 : 0);
  for (unsigned char byte : info.reserved) EXPECT_EQ(byte, kHostPadding) << "padding written";

  // An image with pixels after the empty one gives the usual result.
  cv::Mat image(6, 7, c.type);
  cv::randu(image, 0, 255);
  cv::Mat direct;
  op.direct(image, direct, {});
  ImageInfo next = Describe(image);
  op.Run(*p, &next);
  EXPECT_TRUE(SameImage(View(next), direct));
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyImage, ::testing::ValuesIn(EmptyImages(true)), CaseName);

}  // namespace
}  // namespace korvane_test
