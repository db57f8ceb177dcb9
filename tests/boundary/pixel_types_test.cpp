// korvane64.h's pixel types and fourcc packing against OpenCV's own: the
// hosts pass these numbers straight to OpenCV.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include "korvane64.h"

namespace korvane_test {
namespace {

#define KORVANE_SAME_AS_OPENCV(name) static_assert(KORVANE_##name == CV_##name, #name);
#define KORVANE_EVERY_CHANNEL_COUNT(depth) \
  KORVANE_SAME_AS_OPENCV(depth)            \
  KORVANE_SAME_AS_OPENCV(depth##C1)        \
  KORVANE_SAME_AS_OPENCV(depth##C2)        \
  KORVANE_SAME_AS_OPENCV(depth##C3)        \
  KORVANE_SAME_AS_OPENCV(depth##C4)
KORVANE_EVERY_CHANNEL_COUNT(8U)
KORVANE_EVERY_CHANNEL_COUNT(8S)
KORVANE_EVERY_CHANNEL_COUNT(16U)
KORVANE_EVERY_CHANNEL_COUNT(16S)
KORVANE_EVERY_CHANNEL_COUNT(32S)
KORVANE_EVERY_CHANNEL_COUNT(32F)
KORVANE_EVERY_CHANNEL_COUNT(64F)
KORVANE_EVERY_CHANNEL_COUNT(16F)
static_assert(KORVANE_MAKETYPE(KORVANE_8U, 512) == CV_MAKETYPE(CV_8U, 512), "the largest channel count");

TEST(PixelTypes, FourCcPacksAsOpenCvDoes) {
  EXPECT_EQ(KORVANE_FOURCC('M', 'J', 'P', 'G'), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'));
  EXPECT_EQ(KORVANE_FOURCC('m', 'p', '4', 'v'), cv::VideoWriter::fourcc('m', 'p', '4', 'v'));
  // Bytes above 0x7F: the top one makes the code negative, as OpenCV's is.
  EXPECT_EQ(KORVANE_FOURCC('\xff', '\x80', 'a', '\xfe'),
            cv::VideoWriter::fourcc('\xff', '\x80', 'a', '\xfe'));
  EXPECT_LT(KORVANE_FOURCC('a', 'b', 'c', '\xfe'), 0);
}

}  // namespace
}  // namespace korvane_test
