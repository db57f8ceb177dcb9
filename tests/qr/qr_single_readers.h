// Each QR reader on its own, called directly rather than through the library,
// to compare the library's chain against every reader alone. Readers this build
// lacks report nothing.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#if KORVANE_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif
#if KORVANE_HAVE_WECHAT_QRCODE
#include <opencv2/wechat_qrcode.hpp>
#endif

namespace korvane_test {

struct SingleReader {
  const char* name;
  bool available;
  std::string (*read)(const cv::Mat& bgr);  // decoded text, empty when none
};

// Where OpenCV cannot decode, detectAndDecode only prints a notice: not called.
inline std::string ReadOpenCvAlone(const cv::Mat& bgr) {
  if (!KORVANE_OPENCV_QR_DECODES) return {};
  return cv::QRCodeDetector().detectAndDecode(bgr);
}

inline std::string ReadZxingAlone(const cv::Mat& bgr) {
#if KORVANE_HAVE_ZXING
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
  const auto result = ZXing::ReadBarcode(
      {bgr.data, bgr.cols, bgr.rows, ZXing::ImageFormat::BGR, static_cast<int>(bgr.step)}, hints);
  return result.isValid() ? result.text() : std::string();
#else
  (void)bgr;
  return {};
#endif
}

inline std::string ReadWeChatAlone(const cv::Mat& bgr) {
#if KORVANE_HAVE_WECHAT_QRCODE
  const auto texts = cv::wechat_qrcode::WeChatQRCode().detectAndDecode(bgr);
  return texts.empty() ? std::string() : texts.front();
#else
  (void)bgr;
  return {};
#endif
}

inline const std::vector<SingleReader>& SingleReaders() {
  static const std::vector<SingleReader> readers = {
      {"opencv", KORVANE_OPENCV_QR_DECODES != 0, ReadOpenCvAlone},
      {"zxing", KORVANE_HAVE_ZXING != 0, ReadZxingAlone},
      {"wechat", KORVANE_HAVE_WECHAT_QRCODE != 0, ReadWeChatAlone},
  };
  return readers;
}

}  // namespace korvane_test
