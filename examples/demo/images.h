// Moving pictures between OpenCV matrices and the library's ImageInfo records.
#pragma once

#include <opencv2/core/mat.hpp>

#include "korvane64.h"

namespace demo {

// A host record over a packed matrix's own pixels (no copy).
ImageInfo DescribeMat(const cv::Mat& image);

// A deep copy of a described image, so that it outlives the processor's result.
cv::Mat CopyOut(const ImageInfo& image);

// The picture as 8-bit blue-green-red, for the contact sheet and video.
cv::Mat ToDisplayable(const cv::Mat& image);

// The picture as 8-bit with the channels it has where PNG holds them (gray,
// blue-green-red, with alpha), blue-green-red otherwise: a one-channel result
// stays one channel in its file.
cv::Mat ForPng(const cv::Mat& image);

}  // namespace demo
