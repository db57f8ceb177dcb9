// zxing-cpp as a fallback reader: QR codes only, trying harder, rotated and on
// its own downscaled copies of large images.
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include "qr_readers.h"
#include "text_encoding.h"

namespace korvane {

namespace {

QrReading ReadOnce(const cv::Mat& gray) {
  ZXing::DecodeHints hints;
  // Symbols located but not decoded come back too, as candidates for the next reader.
  hints.setFormats(ZXing::BarcodeFormat::QRCode)
      .setTryHarder(true)
      .setTryRotate(true)
      .setTryDownscale(true)
      .setReturnErrors(true);
  const ZXing::ImageView pixels(gray.data, gray.cols, gray.rows, ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.step));
  const ZXing::Result result = ZXing::ReadBarcode(pixels, hints);
  QrReading reading;
  if (result.format() != ZXing::BarcodeFormat::QRCode) return reading;
  // zxing's position runs top-left, top-right, bottom-right, bottom-left of the
  // symbol itself, the order cv::QRCodeDetector reports.
  for (const auto& corner : result.position()) reading.corners.emplace_back(corner.x, corner.y);
  if (!result.isValid()) return reading;
  reading.text = result.text();  // UTF-8 with ZX_USE_UTF8
  // zxing-cpp 1.4 does not know GB18030's designator (ECI 32) and reads what
  // stands under it as ISO-8859-1; its content in the ECI protocol keeps it.
  if (result.hasECI()) {
    const ZXing::ByteArray content = result.bytesECI();
    if (auto text = EciContentToUtf8(std::string(content.begin(), content.end())))
      reading.text = std::move(*text);
  }
  return reading;
}

}  // namespace

QrReading ReadWithZxingQuick(const cv::Mat& gray) { return ReadOnce(gray); }

QrReading ReadWithZxingHarder(const cv::Mat& gray) {
  // Each view goes into a buffer of its own: `gray` may be the very image that
  // DetectQrCode describes back to the host.
  cv::Mat view;
  // Averages out sensor noise that breaks zxing's binarisation.
  cv::GaussianBlur(gray, view, cv::Size(3, 3), 0);
  QrReading smoothed = ReadOnce(view);
  if (!smoothed.text.empty()) return smoothed;
  // zxing 1.4 reads dark modules on light only.
  cv::bitwise_not(gray, view);
  QrReading negative = ReadOnce(view);
  if (!negative.text.empty() || smoothed.corners.size() != 4) return negative;
  return smoothed;
}

}  // namespace korvane
