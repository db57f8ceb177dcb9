// LabelComponents through the table: the picture against one drawn with OpenCV
// directly, the colours against the process's rand() sequence, and the
// details a wrong argument would break (connectivity, centroid truncation).
// Input it refuses: imaging/refused_input_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/checked_result.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

constexpr unsigned kSeed = 20261222;

// The expected picture, drawn here with OpenCV; the colours continue the
// caller's rand() sequence: the first draw of a label is its red byte.
cv::Mat ReferencePicture(const cv::Mat& binary) {
  cv::Mat labels, stats, centroids;
  const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
  std::vector<cv::Vec3b> colours(static_cast<size_t>(n), cv::Vec3b(0, 0, 0));
  for (int i = 1; i < n; ++i) {
    const int red = std::rand() & 255;
    const int green = std::rand() & 255;
    const int blue = std::rand() & 255;
    colours[static_cast<size_t>(i)] =
        cv::Vec3b(static_cast<uchar>(blue), static_cast<uchar>(green), static_cast<uchar>(red));
  }
  cv::Mat picture(binary.size(), CV_8UC3);
  for (int y = 0; y < binary.rows; ++y) {
    for (int x = 0; x < binary.cols; ++x) {
      picture.at<cv::Vec3b>(y, x) = colours[static_cast<size_t>(labels.at<int>(y, x))];
    }
  }
  auto left = [&](int i) { return stats.at<int>(i, cv::CC_STAT_LEFT); };
  auto top = [&](int i) { return stats.at<int>(i, cv::CC_STAT_TOP); };
  for (int i = 1; i < n; ++i) {
    cv::rectangle(
        picture, {left(i), top(i), stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT)},
        {0, 255, 0}, 2, cv::LINE_8);
  }
  for (int i = 1; i < n; ++i) {
    cv::circle(picture, {int(centroids.at<double>(i, 0)), int(centroids.at<double>(i, 1))}, 3, {0, 0, 255},
               cv::FILLED, cv::LINE_8);
  }
  for (int i = 1; i < n; ++i) {
    cv::putText(picture, std::to_string(i), {left(i) + 5, top(i) + 20}, cv::FONT_HERSHEY_COMPLEX, 0.7,
                {0, 255, 255}, 2, cv::LINE_8);
  }
  return picture;
}

// The value rand() returns after `draws` draws from kSeed.
int RandAfter(int draws) {
  std::srand(kSeed);
  for (int i = 0; i < draws; ++i) std::rand();
  return std::rand();
}

// Runs LabelComponents on `binary`, checks the description and the host's
// pixels, and returns a copy of the picture.
cv::Mat Label(const Processor& p, const cv::Mat& binary) {
  return CheckedResult(binary, CV_8UC3, [&](ImageInfo* info) { p->LabelComponents(p.get(), info); });
}

struct Fixture {
  const char* name;
  std::function<cv::Mat()> make;
  int regions;
};
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

cv::Mat Blank(int width, int height) { return cv::Mat::zeros(height, width, CV_8UC1); }

// Block, ring with a dot in its hole, a thin diagonal line (one region only
// under 8-connectivity), and a block in the bottom-right corner whose number
// is clipped.
cv::Mat SeveralRegions() {
  cv::Mat m = Blank(120, 90);
  cv::rectangle(m, {5, 5, 30, 20}, 255, cv::FILLED);
  cv::circle(m, {70, 30}, 15, 200, 3);
  cv::rectangle(m, {68, 28, 4, 4}, 255, cv::FILLED);
  cv::line(m, {10, 40}, {50, 80}, 1, 1, cv::LINE_8);
  cv::rectangle(m, {100, 75, 20, 15}, 255, cv::FILLED);
  return m;
}

cv::Mat CornerPair() {
  cv::Mat m = Blank(30, 30);
  m.at<uchar>(10, 10) = 255;
  m.at<uchar>(11, 11) = 255;
  return m;
}

// A column x = 11, y = 3..11, and (10, 12) touching it at a corner: the
// centroid is (10.9, 7.5).
cv::Mat FractionalCentroid() {
  cv::Mat m = Blank(30, 30);
  m(cv::Rect(11, 3, 1, 9)).setTo(255);
  m.at<uchar>(12, 10) = 255;
  return m;
}

const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {"AllZero", [] { return Blank(40, 30); }, 0},
      {"AllSet", [] { return cv::Mat(41, 60, CV_8UC1, cv::Scalar(255)); }, 1},
      {"CornerPair", CornerPair, 1},
      {"FractionalCentroid", FractionalCentroid, 1},
      {"SeveralRegions", SeveralRegions, 5},
  };
  return fixtures;
}

class LabelComponentsPicture : public ::testing::TestWithParam<Fixture> {};

TEST_P(LabelComponentsPicture, MatchesOpenCvDrawingWithColoursFromRand) {
  const cv::Mat binary = GetParam().make();
  Processor p;

  std::srand(kSeed);
  const cv::Mat first = Label(p, binary);
  const cv::Mat second = Label(p, binary);
  const int nextDraw = std::rand();

  std::srand(kSeed);
  EXPECT_TRUE(SameImage(first, ReferencePicture(binary)));
  EXPECT_TRUE(SameImage(second, ReferencePicture(binary))) << "a second call continues the sequence";
  // Three draws per region and call, no more, no fewer.
  EXPECT_EQ(nextDraw, RandAfter(6 * GetParam().regions));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LabelComponentsPicture, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return std::string(info.param.name); });

bool IsBgr(const cv::Mat& picture, int x, int y, cv::Vec3b bgr) { return picture.at<cv::Vec3b>(y, x) == bgr; }

const cv::Vec3b kBlack(0, 0, 0), kGreen(0, 255, 0), kRed(0, 0, 255);

TEST(LabelComponents, OneRegionFillsWithItsDrawnColourBoxAtBorderDotAtTruncatedCentre) {
  const cv::Mat binary(41, 60, CV_8UC1, cv::Scalar(255));  // centroid (29.5, 20)
  Processor p;
  std::srand(kSeed);
  const int r1 = std::rand() & 255, r2 = std::rand() & 255, r3 = std::rand() & 255;
  std::srand(kSeed);
  const cv::Mat picture = Label(p, binary);

  // Memory order blue, green, red: the first draw is the last byte.
  EXPECT_EQ(picture.at<cv::Vec3b>(35, 50), cv::Vec3b(uchar(r3), uchar(r2), uchar(r1)));
  EXPECT_TRUE(IsBgr(picture, 0, 0, kGreen));
  EXPECT_TRUE(IsBgr(picture, 59, 40, kGreen));
  EXPECT_TRUE(IsBgr(picture, 26, 20, kRed));
  EXPECT_TRUE(IsBgr(picture, 32, 20, kRed));
  EXPECT_FALSE(IsBgr(picture, 33, 20, kRed)) << "centre rounded instead of truncated";
}

TEST(LabelComponents, CentroidIsTruncatedNotRounded) {
  // Centroid (10.9, 7.5): the dot is the disc around (10, 7), not (11, 8).
  Processor p;
  const cv::Mat picture = Label(p, FractionalCentroid());
  cv::Mat expectedDot = cv::Mat::zeros(picture.size(), CV_8UC1);
  cv::circle(expectedDot, {10, 7}, 3, 255, cv::FILLED, cv::LINE_8);
  cv::Mat red;
  cv::inRange(picture, cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), red);
  const cv::Rect nearDot(0, 0, 15, 15);  // the number starts right of it
  EXPECT_TRUE(SameImage(red(nearDot), expectedDot(nearDot)));
}

TEST(LabelComponents, NothingSetGivesBlackPictureAndDrawsNothingFromRand) {
  Processor p;
  std::srand(kSeed);
  const cv::Mat picture = Label(p, Blank(40, 30));
  const int nextDraw = std::rand();
  EXPECT_EQ(nextDraw, RandAfter(0));
  EXPECT_EQ(cv::countNonZero(picture.reshape(1)), 0);
}

}  // namespace
}  // namespace korvane_test
