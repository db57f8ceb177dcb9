// The checks every call that replaces an image with its result shares: the
// description names a new buffer of the image's size and the result's type,
// and the host's pixels are as they were.
#pragma once

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "korvane64.h"
#include "support/korvane_library.h"

namespace korvane_test {

// Runs `call` on a description of `image`, checks the result's description
// (`resultType`, the image's size, its own buffer) and the host's pixels, and
// returns a copy of the result.
template <typename Call>
cv::Mat CheckedResult(const cv::Mat& image, int resultType, Call&& call) {
  const cv::Mat pristine = image.clone();
  ImageInfo info = Describe(image);
  call(&info);
  EXPECT_EQ(info.type, resultType);
  EXPECT_EQ(info.channels, CV_MAT_CN(resultType));
  EXPECT_EQ(info.width, image.cols);
  EXPECT_EQ(info.height, image.rows);
  EXPECT_NE(info.data, image.data);
  EXPECT_TRUE(SameImage(image, pristine)) << "the host's pixels changed";
  return View(info).clone();
}

}  // namespace korvane_test
