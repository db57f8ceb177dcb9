// The eight basic operations through the table, against direct OpenCV calls,
// plus the edge cases that catch wrong arguments and broken buffer handling.
#include <gtest/gtest.h>

#include <functional>
#include <opencv2/imgproc.hpp>

#include "support/korvane_library.h"

namespace korvane_test {
namespace {

using TableOp = std::function<void(const KorvaneTable&, ImageInfo*)>;
using DirectOp = std::function<void(const cv::Mat&, cv::Mat&)>;

struct Operation {
  const char* name;
  TableOp viaTable;
  DirectOp direct;
  std::vector<int> acceptedTypes;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"FlipVertical", [](const KorvaneTable& t, ImageInfo* i) { t.FlipVertical(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); }, {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"FlipHorizontal", [](const KorvaneTable& t, ImageInfo* i) { t.FlipHorizontal(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 1); }, {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC3}},
      {"Invert", [](const KorvaneTable& t, ImageInfo* i) { t.Invert(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::bitwise_not(s, d); }, {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"Dilate", [](const KorvaneTable& t, ImageInfo* i) { t.Dilate(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, cv::Mat()); }, {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"Erode", [](const KorvaneTable& t, ImageInfo* i) { t.Erode(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, cv::Mat()); }, {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC1}},
      {"ToGray", [](const KorvaneTable& t, ImageInfo* i) { t.ToGray(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BGR2GRAY); },
       {CV_8UC3, CV_8UC4, CV_16UC3, CV_32FC3}},
      {"ThresholdOtsu", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdOtsu(t.processor, i); },
       [](const cv::Mat& s, cv::Mat& d) { cv::threshold(s, d, 0, 255, cv::THRESH_OTSU | cv::THRESH_BINARY); },
       {CV_8UC1}},
      {"ThresholdFixed", [](const KorvaneTable& t, ImageInfo* i) { t.ThresholdFixed(t.processor, i, 77); },
       [](const cv::Mat& s, cv::Mat& d) { cv::threshold(s, d, 77, 255, cv::THRESH_BINARY); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC1}},
  };
  return ops;
}

// A deterministic image with edges and varied values in every channel.
cv::Mat MakeInput(int type, cv::Size size = {37, 23}) {
  cv::Mat m(size, type);
  cv::RNG rng(static_cast<uint64_t>(type) + 12345);
  if (CV_MAT_DEPTH(type) == CV_32F) {
    rng.fill(m, cv::RNG::UNIFORM, 0.0, 255.0);
  } else {
    rng.fill(m, cv::RNG::UNIFORM, 0, CV_MAT_DEPTH(type) == CV_16U ? 65536 : 256);
  }
  return m;
}

struct OpAndType {
  size_t op;
  int type;
};

std::vector<OpAndType> AllAccepted() {
  std::vector<OpAndType> cases;
  for (size_t i = 0; i < Operations().size(); ++i) {
    for (int type : Operations()[i].acceptedTypes) cases.push_back({i, type});
  }
  return cases;
}

void PrintTo(const OpAndType& c, std::ostream* os) { *os << Operations()[c.op].name << " type " << c.type; }

class BasicOperation : public ::testing::TestWithParam<OpAndType> {};

TEST_P(BasicOperation, MatchesOpenCvAndLeavesTheInputAlone) {
  const Operation& op = Operations()[GetParam().op];
  cv::Mat input = MakeInput(GetParam().type);
  cv::Mat pristine = input.clone();
  cv::Mat expected;
  op.direct(input, expected);

  Processor p;
  ImageInfo info = Describe(input);
  op.viaTable(*p, &info);

  EXPECT_NE(info.data, static_cast<void*>(input.data)) << "result lives in processor memory";
  EXPECT_EQ(info.type, expected.type());
  EXPECT_EQ(info.depth, expected.depth());
  EXPECT_EQ(info.channels, expected.channels());
  EXPECT_EQ(info.width, input.cols);
  EXPECT_EQ(info.height, input.rows);
  EXPECT_EQ(info.continuous, 1);
  EXPECT_TRUE(SameImage(View(info), expected));
  EXPECT_TRUE(SameImage(input, pristine)) << "host pixels changed";

  // Same size and type again: the member's buffer is reused.
  ImageInfo again = Describe(input);
  op.viaTable(*p, &again);
  EXPECT_EQ(again.data, info.data);
}

INSTANTIATE_TEST_SUITE_P(AcceptedTypes, BasicOperation, ::testing::ValuesIn(AllAccepted()),
                         [](const ::testing::TestParamInfo<OpAndType>& info) {
                           return std::string(Operations()[info.param.op].name) + "_type" +
                                  std::to_string(info.param.type);
                         });

// Exceptions reach the host as cv::Exception; the record stays byte for byte.
struct RefusedCase {
  const char* name;
  size_t op;
  int type;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedInput : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedInput, RaisesCvExceptionAndLeavesTheRecord) {
  cv::Mat input = MakeInput(GetParam().type);
  Processor p;
  ImageInfo info = Describe(input);
  std::memset(info.reserved, 0xAB, sizeof info.reserved);
  ImageInfo before = info;
  EXPECT_THROW(Operations()[GetParam().op].viaTable(*p, &info), cv::Exception);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInput,
                         ::testing::Values(RefusedCase{"ToGrayOneChannel", 5, CV_8UC1},
                                           RefusedCase{"ToGrayTwoChannels", 5, CV_8UC2},
                                           RefusedCase{"ToGraySignedDepth", 5, CV_8SC3},
                                           RefusedCase{"OtsuThreeChannels", 6, CV_8UC3},
                                           RefusedCase{"OtsuFloat", 6, CV_32FC1}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.name);
                         });

ImageInfo RunNamed(const Processor& p, const char* name, const cv::Mat& input) {
  ImageInfo info = Describe(input);
  for (const Operation& op : Operations()) {
    if (std::string(op.name) == name) op.viaTable(*p, &info);
  }
  return info;
}

TEST(BasicOperationEdges, Flips) {
  Processor p;
  cv::Mat twoRows = (cv::Mat_<uint8_t>(2, 3) << 1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(SameImage(View(RunNamed(p, "FlipVertical", twoRows)), (cv::Mat_<uint8_t>(2, 3) << 4, 5, 6, 1, 2, 3)));
  EXPECT_TRUE(SameImage(View(RunNamed(p, "FlipHorizontal", twoRows)), (cv::Mat_<uint8_t>(2, 3) << 3, 2, 1, 6, 5, 4)));
  cv::Mat oneRow = (cv::Mat_<uint8_t>(1, 3) << 1, 2, 3);
  EXPECT_TRUE(SameImage(View(RunNamed(p, "FlipVertical", oneRow)), oneRow));
  cv::Mat oneColumn = (cv::Mat_<uint8_t>(3, 1) << 1, 2, 3);
  EXPECT_TRUE(SameImage(View(RunNamed(p, "FlipHorizontal", oneColumn)), oneColumn));
}

TEST(BasicOperationEdges, InvertTwiceGivesTheInputBack) {
  Processor p;
  cv::Mat input = (cv::Mat_<uint8_t>(1, 2) << 0, 200);
  ImageInfo info = RunNamed(p, "Invert", input);
  EXPECT_TRUE(SameImage(View(info), (cv::Mat_<uint8_t>(1, 2) << 255, 55)));
  // Passing the returned record on to Invert again gives the input's values back.
  p->Invert(p.get(), &info);
  EXPECT_TRUE(SameImage(View(info), input));
}

TEST(BasicOperationEdges, MorphologyBorderNeverWins) {
  Processor p;
  cv::Mat corner = cv::Mat::zeros(5, 5, CV_8UC1);
  corner.at<uint8_t>(0, 0) = 255;
  cv::Mat expected = cv::Mat::zeros(5, 5, CV_8UC1);
  expected(cv::Rect(0, 0, 2, 2)).setTo(255);
  EXPECT_TRUE(SameImage(View(RunNamed(p, "Dilate", corner)), expected));

  cv::Mat white(5, 5, CV_8UC1, cv::Scalar(255));
  EXPECT_TRUE(SameImage(View(RunNamed(p, "Erode", white)), white));
  cv::Mat black = cv::Mat::zeros(5, 5, CV_8UC1);
  EXPECT_TRUE(SameImage(View(RunNamed(p, "Dilate", black)), black));
}

TEST(BasicOperationEdges, GrayWeightsFollowBlueGreenRedOrder) {
  Processor p;
  struct GrayCase {
    cv::Vec3b bgr;
    uint8_t gray;
  };
  for (const GrayCase& c : {GrayCase{{255, 0, 0}, 29}, GrayCase{{0, 0, 255}, 76}, GrayCase{{0, 255, 0}, 150},
                            GrayCase{{255, 255, 255}, 255}}) {
    cv::Mat pixel(1, 1, CV_8UC3, cv::Scalar(c.bgr[0], c.bgr[1], c.bgr[2]));
    ImageInfo info = RunNamed(p, "ToGray", pixel);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(View(info).at<uint8_t>(0, 0), c.gray);
  }
  // A fourth channel is ignored.
  cv::Mat bgra = MakeInput(CV_8UC4);
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  cv::Mat fromFour = View(RunNamed(p, "ToGray", bgra)).clone();
  EXPECT_TRUE(SameImage(fromFour, View(RunNamed(p, "ToGray", bgr))));
}

TEST(BasicOperationEdges, ThresholdLevels) {
  Processor p;
  cv::Mat input = (cv::Mat_<uint8_t>(1, 3) << 100, 101, 255);
  ImageInfo info = Describe(input);
  p->ThresholdFixed(p.get(), &info, 100);
  EXPECT_TRUE(SameImage(View(info), (cv::Mat_<uint8_t>(1, 3) << 0, 255, 255)));

  cv::Mat color(1, 1, CV_8UC3, cv::Scalar(50, 150, 250));
  info = Describe(color);
  p->ThresholdFixed(p.get(), &info, 100);
  EXPECT_EQ(info.channels, 3);
  EXPECT_EQ(View(info).at<cv::Vec3b>(0, 0), cv::Vec3b(0, 255, 255));
}

TEST(BasicOperationEdges, OtsuAndFixedShareOneResult) {
  Processor p;
  cv::Mat twoLevels(4, 4, CV_8UC1, cv::Scalar(10));
  twoLevels(cv::Rect(0, 0, 2, 4)).setTo(200);
  ImageInfo otsu = Describe(twoLevels);
  p->ThresholdOtsu(p.get(), &otsu);
  cv::Mat expected(4, 4, CV_8UC1, cv::Scalar(0));
  expected(cv::Rect(0, 0, 2, 4)).setTo(255);
  EXPECT_TRUE(SameImage(View(otsu), expected));

  ImageInfo fixed = Describe(twoLevels);
  p->ThresholdFixed(p.get(), &fixed, 5);  // everything above 5
  EXPECT_EQ(fixed.data, otsu.data);
  EXPECT_TRUE(SameImage(View(otsu), cv::Mat(4, 4, CV_8UC1, cv::Scalar(255))));
}

TEST(BasicOperationEdges, ChainedResultsStayPut) {
  Processor p;
  cv::Mat input = MakeInput(CV_8UC3, {64, 48});
  ImageInfo info = Describe(input);
  p->ToGray(p.get(), &info);
  ImageInfo grayInfo = info;
  cv::Mat grayCopy = View(grayInfo).clone();
  p->ThresholdOtsu(p.get(), &info);
  p->Dilate(p.get(), &info);
  EXPECT_NE(info.data, grayInfo.data);
  EXPECT_TRUE(SameImage(View(grayInfo), grayCopy)) << "ThresholdOtsu must not change gray";
}

TEST(BasicOperationEdges, WrappingIgnoresDescriptiveFieldsAndKeepsPadding) {
  Processor p;
  cv::Mat input = MakeInput(CV_8UC3, {8, 4});
  ImageInfo info = Describe(input);
  info.channels = 0;
  info.depth = 6;
  info.continuous = 0;
  std::memset(info.reserved, 0, sizeof info.reserved);
  p->FlipVertical(p.get(), &info);
  EXPECT_EQ(info.channels, 3);
  EXPECT_EQ(info.depth, 0);
  EXPECT_EQ(info.type, 16);
  EXPECT_EQ(info.continuous, 1);
  EXPECT_EQ(info.reserved[0] | info.reserved[1] | info.reserved[2], 0);
  cv::Mat expected;
  cv::flip(input, expected, 0);
  EXPECT_TRUE(SameImage(View(info), expected));

  // A different size replaces the buffer; the description follows it.
  cv::Mat bigger = MakeInput(CV_8UC3, {640, 480});
  ImageInfo large = Describe(bigger);
  p->FlipVertical(p.get(), &large);
  EXPECT_EQ(large.type, 16);
  EXPECT_EQ(large.width, 640);
  EXPECT_EQ(large.height, 480);
}

}  // namespace
}  // namespace korvane_test
