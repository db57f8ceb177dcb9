// Colour range mask: 255 where every channel lies within the host's bounds
// (both ends inclusive), 0 elsewhere.
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../processor/korvane.h"
#include "../processor/wrap.h"

namespace korvane {

// The host's channels field, not type, decides how many bound bytes exist.
// Colour bounds come as red, green, blue bytes and are reversed onto OpenCV's
// blue, green, red channels.
void Korvane::MaskInRange(ImageInfo* image, const uint8_t* lower, const uint8_t* upper) {
  cv::Mat source = WrapImage(*image);
  cv::Scalar low = cv::Scalar::all(0);
  cv::Scalar high = cv::Scalar::all(0);

  switch (image->channels) {
    case 1:
      low = cv::Scalar(lower[0], 0, 0, 0);
      high = cv::Scalar(upper[0], 0, 0, 0);
      break;
    case 3:
    case 4:
      low = cv::Scalar(lower[2], lower[1], lower[0], 0);
      high = cv::Scalar(upper[2], upper[1], upper[0], 0);
      if (image->channels == 4) {
        // Into a buffer of its own, never in place: when the record's type
        // has three channels, OpenCV would keep the destination's buffer,
        // which is the host's, and write the converted pixels into it.
        cv::Mat converted;
        cv::cvtColor(source, converted, cv::COLOR_BGRA2BGR, 0);
        source = converted;
      }
      break;
    default:
      return;  // no bound is read and nothing changes
  }

  // OpenCV 4.6 has no half-float range check and calls through a null
  // pointer; refuse it as OpenCV refuses the other depths it cannot handle.
  CV_Assert(source.depth() != CV_16F);
  cv::inRange(source, low, high, mask);
  DescribeImage(mask, image);
}

}  // namespace korvane
