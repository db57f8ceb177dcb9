// OpenCV's own QR detector, the first reader of the chain.
#include <opencv2/objdetect.hpp>

#include "qr_readers.h"

namespace korvane {

QrReading ReadWithOpenCv(const cv::Mat& image) {
  cv::QRCodeDetector detector;
  QrReading reading;
#if KORVANE_OPENCV_QR_DECODES
  reading.text = detector.detectAndDecode(image, reading.corners);
#else
  // This OpenCV lacks its decoding library: detectAndDecode would print a notice
  // to standard output on every call and return no text. detect makes the same
  // input checks and finds the same corners without printing.
  detector.detect(image, reading.corners);
#endif
  return reading;
}

}  // namespace korvane
