#include "images.h"

#include <cstring>
#include <opencv2/imgproc.hpp>

namespace demo {

ImageInfo DescribeMat(const cv::Mat& image) {
  ImageInfo info;
  std::memset(&info, 0, sizeof info);
  info.type = image.type();
  info.depth = image.depth();
  info.channels = image.channels();
  info.width = image.cols;
  info.height = image.rows;
  info.continuous = image.isContinuous() ? 1 : 0;
  info.data = image.data;
  return info;
}

cv::Mat CopyOut(const ImageInfo& image) {
  return cv::Mat(image.height, image.width, image.type, image.data).clone();
}

namespace {

// Other depths are stretched from their lowest to their highest value.
cv::Mat ToEightBit(const cv::Mat& image) {
  if (image.depth() == CV_8U) return image;
  double low = 0, high = 0;
  cv::minMaxLoc(image.reshape(1), &low, &high);
  cv::Mat eightBit;
  image.convertTo(eightBit, CV_8U, high > low ? 255.0 / (high - low) : 1.0,
                  high > low ? -low * 255.0 / (high - low) : 0);
  return eightBit;
}

}  // namespace

cv::Mat ToDisplayable(const cv::Mat& image) {
  const cv::Mat eightBit = ToEightBit(image);
  cv::Mat colour;
  switch (eightBit.channels()) {
    case 1:
      cv::cvtColor(eightBit, colour, cv::COLOR_GRAY2BGR);
      break;
    case 4:
      cv::cvtColor(eightBit, colour, cv::COLOR_BGRA2BGR);
      break;
    case 3:
      colour = eightBit;
      break;
    default: {
      std::vector<cv::Mat> planes;
      cv::split(eightBit, planes);
      planes.resize(3, planes.front());
      cv::merge(planes, colour);
    }
  }
  return colour;
}

cv::Mat ForPng(const cv::Mat& image) {
  const int channels = image.channels();
  return channels == 1 || channels == 3 || channels == 4 ? ToEightBit(image) : ToDisplayable(image);
}

}  // namespace demo
