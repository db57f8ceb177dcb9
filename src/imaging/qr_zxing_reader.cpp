// zxing-cpp as a fallback reader: QR codes only, trying harder and rotated.
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include "qr_decoders.h"

namespace korvane {

namespace {

bool PixelFormat(const cv::Mat& image, ZXing::ImageFormat* format) {
  if (image.depth() != CV_8U) return false;
  switch (image.channels()) {
    case 1:
      *format = ZXing::ImageFormat::Lum;
      return true;
    case 3:
      *format = ZXing::ImageFormat::BGR;
      return true;
    case 4:
      *format = ZXing::ImageFormat::BGRX;
      return true;
    default:
      return false;
  }
}

cv::Mat Gray(const cv::Mat& image, ZXing::ImageFormat format) {
  if (format == ZXing::ImageFormat::Lum) return image;
  cv::Mat gray;
  cv::cvtColor(image, gray, format == ZXing::ImageFormat::BGR ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
  return gray;
}

}  // namespace

QrReading ReadWithZxing(const cv::Mat& image, ZxingView view) {
  QrReading reading;
  ZXing::ImageFormat format;
  if (!PixelFormat(image, &format)) return reading;
  cv::Mat prepared = image;
  if (view == ZxingView::kSmoothed) {
    // Averages out sensor noise that breaks zxing's binarisation.
    cv::GaussianBlur(Gray(image, format), prepared, cv::Size(3, 3), 0);
    format = ZXing::ImageFormat::Lum;
  } else if (view == ZxingView::kNegative) {
    // zxing 1.4 reads dark modules on light only.
    cv::bitwise_not(Gray(image, format), prepared);
    format = ZXing::ImageFormat::Lum;
  }
  ZXing::DecodeHints hints;
  // Symbols located but not decoded come back too, as candidates for the next reader.
  hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true).setReturnErrors(true);
  const ZXing::ImageView pixels(prepared.data, prepared.cols, prepared.rows, format,
                                static_cast<int>(prepared.step));
  const ZXing::Result result = ZXing::ReadBarcode(pixels, hints);
  if (result.format() != ZXing::BarcodeFormat::QRCode) return reading;
  // zxing's position runs top-left, top-right, bottom-right, bottom-left of the
  // symbol itself, the order cv::QRCodeDetector reports.
  for (const auto& corner : result.position()) reading.corners.emplace_back(corner.x, corner.y);
  if (result.isValid()) reading.text = result.text();  // UTF-8 with ZX_USE_UTF8
  return reading;
}

}  // namespace korvane
