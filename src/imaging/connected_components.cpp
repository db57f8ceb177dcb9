// Connected-component visualisation: each 8-connected foreground region of a
// one-channel image gets a random colour, a green box, a red centroid dot and
// its label number in yellow.
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "../processor/korvane.h"
#include "../processor/wrap.h"

namespace korvane {
namespace {

// Entry 0 (background) is black; every region takes three draws from the
// process's rand(), the first landing in the red byte and the last in blue.
std::vector<cv::Vec3b> MakeColourTable(int labelCount) {
  std::vector<cv::Vec3b> table(static_cast<size_t>(labelCount));
  table[0] = cv::Vec3b(0, 0, 0);
  for (int i = 1; i < labelCount; ++i) {
    const auto r1 = static_cast<uchar>(std::rand() & 255);
    const auto r2 = static_cast<uchar>(std::rand() & 255);
    const auto r3 = static_cast<uchar>(std::rand() & 255);
    table[static_cast<size_t>(i)] = cv::Vec3b(r3, r2, r1);
  }
  return table;
}

void ColourPixels(const cv::Mat& labels, const std::vector<cv::Vec3b>& table, cv::Mat& picture) {
  for (int y = 0; y < labels.rows; ++y) {
    const int32_t* label = labels.ptr<int32_t>(y);
    cv::Vec3b* pixel = picture.ptr<cv::Vec3b>(y);
    for (int x = 0; x < labels.cols; ++x) pixel[x] = table[static_cast<size_t>(label[x])];
  }
}

}  // namespace

void Korvane::LabelComponents(ImageInfo* image) {
  const cv::Mat source = WrapImage(*image);
  // OpenCV 4.6 dereferences the first row of an image without pixels and
  // crashes; refuse it the way OpenCV refuses other input it cannot label.
  CV_Assert(!source.empty());

  cv::Mat labels, stats, centroids;
  const int labelCount = cv::connectedComponentsWithStats(source, labels, stats, centroids, 8, CV_32S);
  if (labelCount < 1) {
    // Not even a background label: nothing to look up, so a black picture.
    labeled = cv::Mat(source.size(), CV_8UC3, cv::Scalar::all(0));
    DescribeImage(labeled, image);
    return;
  }

  const std::vector<cv::Vec3b> colours = MakeColourTable(labelCount);
  labeled = cv::Mat(source.size(), CV_8UC3);  // every pixel is written below
  ColourPixels(labels, colours, labeled);

  // Three passes over all regions, so numbers lie over dots and dots over boxes.
  for (int i = 1; i < labelCount; ++i) {
    const cv::Rect box(stats.at<int32_t>(i, cv::CC_STAT_LEFT), stats.at<int32_t>(i, cv::CC_STAT_TOP),
                       stats.at<int32_t>(i, cv::CC_STAT_WIDTH), stats.at<int32_t>(i, cv::CC_STAT_HEIGHT));
    cv::rectangle(labeled, box, cv::Scalar(0, 255, 0, 0), 2, cv::LINE_8, 0);
  }
  for (int i = 1; i < labelCount; ++i) {
    // Truncated, not rounded.
    const cv::Point centre(static_cast<int>(centroids.at<double>(i, 0)),
                           static_cast<int>(centroids.at<double>(i, 1)));
    cv::circle(labeled, centre, 3, cv::Scalar(0, 0, 255, 0), cv::FILLED, cv::LINE_8, 0);
  }
  for (int i = 1; i < labelCount; ++i) {
    const cv::Point origin(stats.at<int32_t>(i, cv::CC_STAT_LEFT) + 5,
                           stats.at<int32_t>(i, cv::CC_STAT_TOP) + 20);
    cv::putText(labeled, std::to_string(i), origin, cv::FONT_HERSHEY_COMPLEX, 0.7, cv::Scalar(0, 255, 255, 0),
                2, cv::LINE_8, false);
  }

  DescribeImage(labeled, image);
}

}  // namespace korvane
