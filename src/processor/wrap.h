// The wrapping step of every image operation: a header over the host's pixels.
#pragma once

#include <opencv2/core/mat.hpp>

#include "korvane64.h"

namespace korvane {

// Reads only type, width, height and data. The header does not own, copy or
// reference-count the pixels; rows are taken as packed (automatic step).
inline cv::Mat WrapImage(const ImageInfo& info) {
  return cv::Mat(cv::Size(info.width, info.height), info.type, info.data, cv::Mat::AUTO_STEP);
}

}  // namespace korvane
