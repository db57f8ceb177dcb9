// MaskInRange through the table: inclusive bounds, red/green/blue bound bytes
// against blue/green/red channels, the fourth channel dropped without touching
// the host's pixels, and channel counts it ignores without reading a byte.
// Input it refuses: imaging/refused_input_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/checked_result.h"
#include "support/guarded_buffer.h"
#include "support/korvane_library.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

using Rgb = std::array<uint8_t, 3>;

// Bytes placed directly before a page with no access, so reading past them faults.
template <size_t N>
const uint8_t* Guarded(GuardedBuffer& buffer, const std::array<uint8_t, N>& bytes) {
  if (buffer.size() != N) throw std::logic_error("the buffer must hold exactly the bytes");
  std::memcpy(buffer.data(), bytes.data(), N);
  return buffer.data();
}

// Runs MaskInRange, checks the description and the host's pixels, and
// returns a copy of the mask.
cv::Mat Mask(const Processor& p, const cv::Mat& image, const uint8_t* lower, const uint8_t* upper) {
  return CheckedResult(image, CV_8UC1, [&](ImageInfo* info) { p->MaskInRange(p.get(), info, lower, upper); });
}

struct ColourCase {
  const char* name;
  Rgb lower;
  Rgb upper;
  std::vector<std::pair<cv::Vec3b, uchar>> bgrPixels;  // stored blue, green, red -> mask value
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class MaskInRangeColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(MaskInRangeColour, BoundsAreInclusiveAndInRedGreenBlueOrder) {
  const ColourCase& c = GetParam();
  cv::Mat image(1, static_cast<int>(c.bgrPixels.size()), CV_8UC3);
  cv::Mat expected(image.size(), CV_8UC1);
  for (size_t i = 0; i < c.bgrPixels.size(); ++i) {
    image.at<cv::Vec3b>(0, static_cast<int>(i)) = c.bgrPixels[i].first;
    expected.at<uchar>(0, static_cast<int>(i)) = c.bgrPixels[i].second;
  }
  GuardedBuffer lowerPage(c.lower.size()), upperPage(c.upper.size());
  Processor p;
  const cv::Mat mask = Mask(p, image, Guarded(lowerPage, c.lower), Guarded(upperPage, c.upper));
  EXPECT_TRUE(SameImage(mask, expected)) << mask;
}

INSTANTIATE_TEST_SUITE_P(Cases, MaskInRangeColour,
                         ::testing::Values(
                             // Red 0..50, green 0..50, blue 100..255.
                             ColourCase{"BlueRange",
                                        {0, 0, 100},
                                        {50, 50, 255},
                                        {{{200, 10, 10}, 255},
                                         {{10, 10, 200}, 0},
                                         {{100, 50, 50}, 255},
                                         {{255, 0, 0}, 255},
                                         {{99, 10, 10}, 0},
                                         {{200, 51, 10}, 0},
                                         {{200, 10, 51}, 0}}},
                             // One colour exactly (red 10, green 20, blue 30); any channel off by one is out.
                             ColourCase{"SingleColour",
                                        {10, 20, 30},
                                        {10, 20, 30},
                                        {{{30, 20, 10}, 255},
                                         {{10, 20, 30}, 0},
                                         {{31, 20, 10}, 0},
                                         {{29, 20, 10}, 0},
                                         {{30, 21, 10}, 0},
                                         {{30, 19, 10}, 0},
                                         {{30, 20, 11}, 0},
                                         {{30, 20, 9}, 0}}},
                             ColourCase{
                                 "LowerAboveUpper",
                                 {100, 0, 0},
                                 {50, 255, 255},
                                 {{{0, 0, 50}, 0}, {{0, 0, 75}, 0}, {{0, 0, 100}, 0}, {{128, 128, 128}, 0}}},
                             ColourCase{"EverythingIn",
                                        {0, 0, 0},
                                        {255, 255, 255},
                                        {{{0, 0, 0}, 255}, {{255, 255, 255}, 255}, {{37, 200, 1}, 255}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MaskInRange, OneChannelReadsOneByteOfEachBound) {
  GuardedBuffer lowerPage(1), upperPage(1);
  const uint8_t* lower = Guarded(lowerPage, std::array<uint8_t, 1>{100});
  const uint8_t* upper = Guarded(upperPage, std::array<uint8_t, 1>{200});
  Processor p;

  const cv::Mat eightBit = (cv::Mat_<uchar>(1, 6) << 0, 99, 100, 200, 201, 255);
  EXPECT_TRUE(SameImage(Mask(p, eightBit, lower, upper), (cv::Mat_<uchar>(1, 6) << 0, 0, 255, 255, 0, 0)));

  // Bounds are byte values whatever the depth.
  const cv::Mat sixteenBit = (cv::Mat_<uint16_t>(1, 4) << 100, 200, 201, 51400);
  EXPECT_TRUE(SameImage(Mask(p, sixteenBit, lower, upper), (cv::Mat_<uchar>(1, 4) << 255, 255, 0, 0)));
}

class MaskInRangeFourChannels : public ::testing::TestWithParam<int> {};

TEST_P(MaskInRangeFourChannels, EqualsTheMaskOfTheFirstThreeChannels) {
  cv::Mat image(16, 24, GetParam());
  cv::RNG rng(7);
  rng.fill(image, cv::RNG::UNIFORM, 0, 256);
  // Column pairs that differ only in the fourth channel.
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x + 1 < image.cols; x += 2) {
      cv::Mat pixel = image(cv::Rect(x, y, 1, 1));
      pixel.copyTo(image(cv::Rect(x + 1, y, 1, 1)));
    }
    image.row(y).reshape(1, image.cols).col(3).setTo(y * 10);  // alpha varies by row
  }
  cv::Mat alphaFlipped = image.clone();
  for (int x = 1; x < image.cols; x += 2) alphaFlipped.col(x).reshape(1, image.rows).col(3) = 255;

  const Rgb lower{40, 60, 80}, upper{200, 220, 240};
  cv::Mat firstThree;
  cv::cvtColor(image, firstThree, cv::COLOR_BGRA2BGR);
  Processor p;
  const cv::Mat expected = Mask(p, firstThree, lower.data(), upper.data());
  ASSERT_GT(cv::countNonZero(expected), 0);
  ASSERT_LT(cv::countNonZero(expected), expected.rows * expected.cols);

  EXPECT_TRUE(SameImage(Mask(p, image, lower.data(), upper.data()), expected));
  EXPECT_TRUE(SameImage(Mask(p, alphaFlipped, lower.data(), upper.data()), expected));
}

INSTANTIATE_TEST_SUITE_P(Depths, MaskInRangeFourChannels, ::testing::Values(CV_8UC4, CV_16UC4, CV_32FC4));

class MaskInRangeIgnored : public ::testing::TestWithParam<int> {};

TEST_P(MaskInRangeIgnored, ReadsNothingAndChangesNothing) {
  Processor p;
  const Rgb lower{0, 0, 0}, upper{128, 128, 128};
  cv::Mat earlierImage(4, 5, CV_8UC3);
  cv::randu(earlierImage, 0, 256);
  ImageInfo earlier = Describe(earlierImage);
  p->MaskInRange(p.get(), &earlier, lower.data(), upper.data());
  const cv::Mat earlierMask = View(earlier).clone();

  // Pixels, lower and upper all on an inaccessible page: any read faults.
  const GuardedBuffer nothing(0);
  const uint8_t* faulting = nothing.end();
  ImageInfo info{};
  info.type = CV_8UC3;
  info.depth = CV_8U;
  info.channels = GetParam();
  info.width = 5;
  info.height = 4;
  info.data = const_cast<uint8_t*>(faulting);
  const ImageInfo before = info;

  p->MaskInRange(p.get(), &info, faulting, faulting);
  EXPECT_TRUE(SameBytes(info, before));
  EXPECT_TRUE(SameImage(View(earlier), earlierMask)) << "the earlier mask changed";
}

INSTANTIATE_TEST_SUITE_P(ChannelCounts, MaskInRangeIgnored, ::testing::Values(0, 2, 5, -1, 512));

}  // namespace
}  // namespace korvane_test
