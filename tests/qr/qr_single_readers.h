// Each QR reader on its own, called directly rather than through the library,
// to compare the library's chain against every reader alone. Readers this build
// lacks report nothing.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

// Before zxing-cpp, whose error macros clash with ZBar's C++ classes.
#if KORVANE_HAVE_ZBAR
#  include <zbar.h>

#  include <opencv2/imgproc.hpp>
#endif
#if KORVANE_HAVE_ZXING
#  include <ZXing/ReadBarcode.h>
#endif
#if KORVANE_HAVE_WECHAT_QRCODE
#  include <opencv2/wechat_qrcode.hpp>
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
#  if KORVANE_ZXING_MAJOR >= 2
  ZXing::ReaderOptions hints;
#  else
  ZXing::DecodeHints hints;
#  endif
  // Its defaults: trying harder, rotated and downscaled.
  hints.setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true).setTryDownscale(true);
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

// ZBar with its defaults, QR codes only, on the gray photo.
inline std::string ReadZbarAlone(const cv::Mat& bgr) {
#if KORVANE_HAVE_ZBAR
  cv::Mat gray;
  cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
  zbar::ImageScanner scanner;
  scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::Image image(static_cast<unsigned>(gray.cols), static_cast<unsigned>(gray.rows), "Y800", gray.data,
                    gray.total());
  if (scanner.scan(image) <= 0) return {};
  return image.symbol_begin()->get_data();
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
      {"zbar", KORVANE_HAVE_ZBAR != 0, ReadZbarAlone},
  };
  return readers;
}

}  // namespace korvane_test
