// DetectQrCode: find and decode one QR code in a private copy of the host's
// image, hand out its text and corners, and annotate the copy on request.
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "../processor/korvane.h"
#include "../processor/wrap.h"
#include "qr/qr_readers.h"

namespace korvane {

namespace {

// Three bytes in red, green, blue order become OpenCV's blue, green, red value.
cv::Scalar ColourFromBytes(const uint8_t bytes[3]) { return cv::Scalar(bytes[2], bytes[1], bytes[0], 0); }

}  // namespace

bool Korvane::DetectQrCode(ImageInfo* image, QrCodeResult* result) {
  // The copy gets a pixel buffer of its own on every call; the host's pixels are
  // only read.
  qrImage = WrapImage(*image).clone();

  const QrReading reading = ReadQrCode(qrImage);
  if (reading.text.empty()) {
    // Nothing decoded: corners found without a text are ignored, and neither
    // qrResult nor the host's record is touched.
    DescribeImage(qrImage, image);
    return false;
  }

  // Exactly the text's bytes, without a terminating zero.
  delete[] qrResult.text;
  qrResult.text = nullptr;
  qrResult.textLength = 0;
  const size_t textLength = reading.text.size();
  char* text = new char[textLength];
  std::memcpy(text, reading.text.data(), textLength);
  qrResult.text = text;
  qrResult.textLength = static_cast<int32_t>(textLength);

  delete[] qrResult.pointsX;
  qrResult.pointsX = nullptr;
  delete[] qrResult.pointsY;
  qrResult.pointsY = nullptr;
  qrResult.pointCount = 0;
  const size_t pointCount = reading.corners.size();
  int32_t* pointsX = new int32_t[pointCount];
  qrResult.pointsX = pointsX;
  int32_t* pointsY = new int32_t[pointCount];
  qrResult.pointsY = pointsY;
  qrResult.pointCount = static_cast<int32_t>(pointCount);
  for (size_t i = 0; i < pointCount; ++i) {
    pointsX[i] = reading.corners[i].x;
    pointsY[i] = reading.corners[i].y;
  }

  // Only the five out fields; padding and drawing options stay the host's.
  result->textLength = qrResult.textLength;
  result->text = qrResult.text;
  result->pointCount = qrResult.pointCount;
  result->pointsX = qrResult.pointsX;
  result->pointsY = qrResult.pointsY;

  // The drawing options are the host's, read only now that the out fields are written.
  if (result->drawOutline != 0 && pointCount > 0) {
    cv::polylines(qrImage, reading.corners, true, ColourFromBytes(result->outlineColor),
                  result->outlineThickness, cv::LINE_8, 0);
  }
  // The text starts at the first corner; a reading without corners has no place for it.
  if (result->drawText != 0 && pointCount > 0) {
    cv::putText(qrImage, reading.text, reading.corners[0], cv::FONT_HERSHEY_COMPLEX, result->textScale,
                ColourFromBytes(result->textColor), 2, cv::LINE_8, false);
  }

  DescribeImage(qrImage, image);
  return true;
}

}  // namespace korvane
