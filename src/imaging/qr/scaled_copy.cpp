// The readers' scaled-down copies.
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "qr_readers.h"

namespace korvane {

cv::Mat ScaledCopy(const cv::Mat& image, double factor) {
  // cv::resize refuses a size of zero, which a factor alone gives for a side
  // of one pixel, or of a few on a very long and thin image.
  const cv::Size size(std::max(1, cvRound(image.cols * factor)), std::max(1, cvRound(image.rows * factor)));
  cv::Mat copy;
  cv::resize(image, copy, size, 0, 0, cv::INTER_AREA);
  return copy;
}

}  // namespace korvane
