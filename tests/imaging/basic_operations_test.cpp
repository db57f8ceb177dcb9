// The eight basic operations through the table, against direct OpenCV calls,
// plus the edge cases that catch wrong arguments and broken buffer handling.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "support/image_operations.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

// A deterministic image with edges and varied values in every channel.
cv::Mat MakeInput(int type, cv::Size size = {37, 23}) {
  cv::Mat m(size, type);
  // Seeding from the type makes the pixels repeatable: the same type and size give the same image
  // on every call.
  cv::RNG rng(static_cast<uint64_t>(type) + 12345);
  if (CV_MAT_DEPTH(type) == CV_32F) {
    rng.fill(m, cv::RNG::UNIFORM, 0.0, 255.0);
  } else {
    // The upper bound is exclusive for integers, so 256 yields 0..255 and 65536 yields 0..65535.
    rng.fill(m, cv::RNG::UNIFORM, 0, CV_MAT_DEPTH(type) == CV_16U ? 65536 : 256);
  }
  return m;
}

// op is borrowed from the list ImageOperations() returns, so that list must outlive the registered
// cases.
struct OpAndType {
  const ImageOperation* op;
  int type;
};

// Flattens operations and their types into one list: an operation that accepts three types adds
// three cases.
std::vector<OpAndType> AllAccepted() {
  std::vector<OpAndType> cases;
  for (const ImageOperation& op : ImageOperations()) {
    if (!op.IsBasic()) continue;
    for (int type : op.acceptedTypes) cases.push_back({&op, type});
  }
  return cases;
}

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the struct
// as raw bytes.
void PrintTo(const OpAndType& c, std::ostream* os) { *os << c.op->name << " type " << c.type; }

class BasicOperation : public ::testing::TestWithParam<OpAndType> {};

TEST_P(BasicOperation, MatchesOpenCvAndLeavesTheInputAlone) {
  const ImageOperation& op = *GetParam().op;
  cv::Mat input = MakeInput(GetParam().type);
  cv::Mat pristine = input.clone();
  cv::Mat expected;
  op.direct(input, expected, {});

  Processor p;
  ImageInfo info = Describe(input);
  // info goes in describing the host's pixels and comes back describing the result, so the checks
  // below read the same record.
  op.Run(*p, &info);

  EXPECT_NE(info.data, static_cast<void*>(input.data)) << "result lives in processor memory";
  EXPECT_EQ(info.type, expected.type());
  EXPECT_EQ(info.depth, expected.depth());
  EXPECT_EQ(info.channels, expected.channels());
  EXPECT_EQ(info.width, input.cols);
  EXPECT_EQ(info.height, input.rows);
  EXPECT_EQ(info.continuous, 1);
  EXPECT_TRUE(SameImage(View(info), expected));
  // The record shared input's pixels, so an operation working in place would show here; pristine
  // is a deep copy and cannot change along with it.
  EXPECT_TRUE(SameImage(input, pristine)) << "host pixels changed";

  // Same size and type again: the member's buffer is reused.
  ImageInfo again = Describe(input);
  op.Run(*p, &again);
  EXPECT_EQ(again.data, info.data);
}

// The suffix keeps names unique when one operation has several types; CV_8UC3, for example, ends
// in _type16.
INSTANTIATE_TEST_SUITE_P(AcceptedTypes, BasicOperation, ::testing::ValuesIn(AllAccepted()),
                         [](const ::testing::TestParamInfo<OpAndType>& info) {
                           return std::string(info.param.op->name) + "_type" +
                                  std::to_string(info.param.type);
                         });

// The returned record points into memory owned by p, so p must outlive it, and a later call of the
// same operation may overwrite its pixels.
ImageInfo RunAt(const Processor& p, KorvaneSlot slot, const cv::Mat& input) {
  ImageInfo info = Describe(input);
  ImageOperationAt(slot).Run(*p, &info);
  return info;
}

TEST(BasicOperationEdges, Flips) {
  Processor p;
  cv::Mat twoRows = (cv::Mat_<uint8_t>(2, 3) << 1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_FLIP_VERTICAL, twoRows)),
                        (cv::Mat_<uint8_t>(2, 3) << 4, 5, 6, 1, 2, 3)));
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_FLIP_HORIZONTAL, twoRows)),
                        (cv::Mat_<uint8_t>(2, 3) << 3, 2, 1, 6, 5, 4)));
  // A single row has nothing to swap vertically. Mixed-up flip directions would turn 1, 2, 3 into
  // 3, 2, 1 here, and likewise for the column below.
  cv::Mat oneRow = (cv::Mat_<uint8_t>(1, 3) << 1, 2, 3);
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_FLIP_VERTICAL, oneRow)), oneRow));
  cv::Mat oneColumn = (cv::Mat_<uint8_t>(3, 1) << 1, 2, 3);
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_FLIP_HORIZONTAL, oneColumn)), oneColumn));
}

TEST(BasicOperationEdges, InvertTwiceGivesTheInputBack) {
  Processor p;
  cv::Mat input = (cv::Mat_<uint8_t>(1, 2) << 0, 200);
  ImageInfo info = RunAt(p, KORVANE_SLOT_INVERT, input);
  EXPECT_TRUE(SameImage(View(info), (cv::Mat_<uint8_t>(1, 2) << 255, 55)));
  // Passing the returned record on to Invert again gives the input's values back.
  p->Invert(p.get(), &info);
  // 255 - 255 = 0 and 255 - 55 = 200. The second call reads the pixels the first one returned, so
  // this also covers Invert fed with its own result.
  EXPECT_TRUE(SameImage(View(info), input));
}

TEST(BasicOperationEdges, MorphologyBorderNeverWins) {
  Processor p;
  cv::Mat corner = cv::Mat::zeros(5, 5, CV_8UC1);
  corner.at<uint8_t>(0, 0) = 255;
  cv::Mat expected = cv::Mat::zeros(5, 5, CV_8UC1);
  // The 3x3 neighbourhood of (0, 0) reaches one pixel right and one down inside the image, so the
  // white corner grows to 2x2.
  expected(cv::Rect(0, 0, 2, 2)).setTo(255);
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_DILATE, corner)), expected));

  // Pixels outside the image must not count: taken as 0 they would darken the outer ring when
  // eroding, and taken as 255 they would brighten the black image when dilating.
  cv::Mat white(5, 5, CV_8UC1, cv::Scalar(255));
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_ERODE, white)), white));
  cv::Mat black = cv::Mat::zeros(5, 5, CV_8UC1);
  EXPECT_TRUE(SameImage(View(RunAt(p, KORVANE_SLOT_DILATE, black)), black));
}

TEST(BasicOperationEdges, GrayWeightsFollowBlueGreenRedOrder) {
  Processor p;
  struct GrayCase {
    cv::Vec3b bgr;
    uint8_t gray;
  };
  // The weights are 0.114 blue, 0.587 green and 0.299 red: 255 times each rounds to 29, 150 and
  // 76. Swapped blue and red would exchange 29 and 76.
  for (const GrayCase& c : {GrayCase{{255, 0, 0}, 29}, GrayCase{{0, 0, 255}, 76}, GrayCase{{0, 255, 0}, 150},
                            GrayCase{{255, 255, 255}, 255}}) {
    cv::Mat pixel(1, 1, CV_8UC3, cv::Scalar(c.bgr[0], c.bgr[1], c.bgr[2]));
    ImageInfo info = RunAt(p, KORVANE_SLOT_TO_GRAY, pixel);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(View(info).at<uint8_t>(0, 0), c.gray);
  }
  // A fourth channel is ignored.
  cv::Mat bgra = MakeInput(CV_8UC4);
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  // The clone is needed because the next ToGray gives a result of the same size and type and may
  // reuse the buffer, which would then be compared with itself.
  cv::Mat fromFour = View(RunAt(p, KORVANE_SLOT_TO_GRAY, bgra)).clone();
  EXPECT_TRUE(SameImage(fromFour, View(RunAt(p, KORVANE_SLOT_TO_GRAY, bgr))));
}

TEST(BasicOperationEdges, ThresholdLevels) {
  Processor p;
  // The comparison is strict: 100 is not above level 100 and becomes 0, while 101 becomes 255.
  cv::Mat input = (cv::Mat_<uint8_t>(1, 3) << 100, 101, 255);
  ImageInfo info = Describe(input);
  p->ThresholdFixed(p.get(), &info, 100);
  EXPECT_TRUE(SameImage(View(info), (cv::Mat_<uint8_t>(1, 3) << 0, 255, 255)));

  cv::Mat color(1, 1, CV_8UC3, cv::Scalar(50, 150, 250));
  info = Describe(color);
  p->ThresholdFixed(p.get(), &info, 100);
  EXPECT_EQ(info.channels, 3);
  // Each channel is compared on its own, so 50, 150, 250 gives 0, 255, 255 and not one value for
  // the whole pixel.
  EXPECT_EQ(View(info).at<cv::Vec3b>(0, 0), cv::Vec3b(0, 255, 255));
}

TEST(BasicOperationEdges, OtsuAndFixedShareOneResult) {
  Processor p;
  cv::Mat twoLevels(4, 4, CV_8UC1, cv::Scalar(10));
  // The left two columns hold 200 and the right two 10, so Otsu's level separates the halves.
  twoLevels(cv::Rect(0, 0, 2, 4)).setTo(200);
  ImageInfo otsu = Describe(twoLevels);
  p->ThresholdOtsu(p.get(), &otsu);
  cv::Mat expected(4, 4, CV_8UC1, cv::Scalar(0));
  expected(cv::Rect(0, 0, 2, 4)).setTo(255);
  EXPECT_TRUE(SameImage(View(otsu), expected));

  ImageInfo fixed = Describe(twoLevels);
  p->ThresholdFixed(p.get(), &fixed, 5);  // everything above 5
  EXPECT_EQ(fixed.data, otsu.data);
  // The first record now shows the second call's pixels: 10 and 200 are both above 5, so all are
  // 255. A host that still needs the Otsu picture has to copy it before calling ThresholdFixed.
  EXPECT_TRUE(SameImage(View(otsu), cv::Mat(4, 4, CV_8UC1, cv::Scalar(255))));
}

TEST(BasicOperationEdges, ChainedResultsStayPut) {
  Processor p;
  cv::Mat input = MakeInput(CV_8UC3, {64, 48});
  ImageInfo info = Describe(input);
  p->ToGray(p.get(), &info);
  // This copies the record, not the pixels: grayInfo still points at ToGray's buffer while info
  // moves on through the chain. The clone below keeps the values to compare with.
  ImageInfo grayInfo = info;
  cv::Mat grayCopy = View(grayInfo).clone();
  p->ThresholdOtsu(p.get(), &info);
  p->Dilate(p.get(), &info);
  EXPECT_NE(info.data, grayInfo.data);
  EXPECT_TRUE(SameImage(View(grayInfo), grayCopy)) << "ThresholdOtsu must not change gray";
}

// What a host left in the padding: a pattern, so that the library writing
// zeros (or anything else) there shows.
constexpr uint8_t kHostPadding = 0xA5;

TEST(BasicOperationEdges, WrappingIgnoresDescriptiveFieldsAndKeepsPadding) {
  Processor p;
  cv::Mat input = MakeInput(CV_8UC3, {8, 4});
  ImageInfo info = Describe(input);
  // These three values contradict the 8-bit, three-channel pixels on purpose. The type alone must
  // decide how the data is read, and the call must overwrite them with the true description.
  info.channels = 0;
  info.depth = 6;
  info.continuous = 0;
  std::memset(info.reserved, kHostPadding, sizeof info.reserved);
  p->FlipVertical(p.get(), &info);
  EXPECT_EQ(info.channels, 3);
  EXPECT_EQ(info.depth, 0);
  EXPECT_EQ(info.type, 16);
  EXPECT_EQ(info.continuous, 1);
  for (uint8_t byte : info.reserved) EXPECT_EQ(byte, kHostPadding) << "padding written";
  cv::Mat expected;
  cv::flip(input, expected, 0);
  EXPECT_TRUE(SameImage(View(info), expected));

  // A different size replaces the buffer; the description follows it.
  cv::Mat bigger = MakeInput(CV_8UC3, {640, 480});
  // The first image takes 8 * 4 * 3 = 96 bytes and this one 640 * 480 * 3 = 921600, so the earlier
  // buffer cannot hold it.
  ImageInfo large = Describe(bigger);
  p->FlipVertical(p.get(), &large);
  EXPECT_EQ(large.type, 16);
  EXPECT_EQ(large.width, 640);
  EXPECT_EQ(large.height, 480);
}

}  // namespace
}  // namespace korvane_test
