// The eight basic operations: wrap the host's pixels, run one OpenCV call into
// the operation's own member, describe the member back to the host.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../processor/korvane.h"
#include "../processor/wrap.h"

namespace korvane {

void Korvane::FlipVertical(ImageInfo* image) {
  cv::flip(WrapImage(*image), flippedVertical, 0);
  DescribeImage(flippedVertical, image);
}

void Korvane::FlipHorizontal(ImageInfo* image) {
  cv::flip(WrapImage(*image), flippedHorizontal, 1);
  DescribeImage(flippedHorizontal, image);
}

void Korvane::Invert(ImageInfo* image) {
  cv::bitwise_not(WrapImage(*image), inverted, cv::noArray());
  DescribeImage(inverted, image);
}

// An empty kernel selects the 3x3 rectangle; the default border value never wins.
void Korvane::Dilate(ImageInfo* image) {
  cv::dilate(WrapImage(*image), dilated, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
             cv::morphologyDefaultBorderValue());
  DescribeImage(dilated, image);
}

void Korvane::Erode(ImageInfo* image) {
  cv::erode(WrapImage(*image), eroded, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
            cv::morphologyDefaultBorderValue());
  DescribeImage(eroded, image);
}

void Korvane::ToGray(ImageInfo* image) {
  cv::cvtColor(WrapImage(*image), gray, cv::COLOR_BGR2GRAY, 0);
  DescribeImage(gray, image);
}

// The threshold that cv::threshold chose is not reported to the host.
void Korvane::ThresholdOtsu(ImageInfo* image) {
  cv::threshold(WrapImage(*image), binary, 0.0, 255.0, cv::THRESH_OTSU | cv::THRESH_BINARY);
  DescribeImage(binary, image);
}

void Korvane::ThresholdFixed(ImageInfo* image, int32_t level) {
  cv::threshold(WrapImage(*image), binary, static_cast<double>(level), 255.0, cv::THRESH_BINARY);
  DescribeImage(binary, image);
}

}  // namespace korvane
