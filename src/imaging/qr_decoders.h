// The QR readers behind DetectQrCode. OpenCV's own detector always runs first
// (it also checks the input); the fallbacks compiled into this build follow
// when it yields no text. Every reader is created and destroyed within one call.
#pragma once

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace korvane {

// A decoded text and the code's corners, in cv::QRCodeDetector's order: the
// code's own top-left, top-right, bottom-right, bottom-left. An empty text with
// four corners is a candidate: a code was located but not decoded.
struct QrReading {
  std::string text;
  std::vector<cv::Point> corners;
};

// cv::QRCodeDetector, default settings. Where this OpenCV can decode it runs
// detectAndDecode; otherwise detect alone, which never prints, so the text stays
// empty. Raises cv::Exception for images OpenCV refuses.
QrReading ReadWithOpenCv(const cv::Mat& image);

// What zxing-cpp is shown: the image as it is, a smoothed gray copy (noisy
// frames), or the negative gray copy (light modules on dark).
enum class ZxingView { kAsIs, kSmoothed, kNegative };

// zxing-cpp restricted to QR codes, trying harder and rotated. UTF-8 text.
QrReading ReadWithZxing(const cv::Mat& image, ZxingView view);

// cv::wechat_qrcode::WeChatQRCode without model files, on the part of the image
// around a candidate's corners. Its text is converted to UTF-8 where it hands out
// raw payload bytes; empty when nothing decodes.
std::string ReadWithWeChat(const cv::Mat& image, const std::vector<cv::Point>& candidate);

// The whole chain: OpenCV, then the fallbacks in the measured order.
QrReading ReadQrCode(const cv::Mat& image);

}  // namespace korvane
