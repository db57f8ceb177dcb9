// OpenCV contrib's WeChat QR decoder as a fallback reader, without its models.
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/wechat_qrcode.hpp>

#include "qr_readers.h"
#include "text_encoding.h"

namespace korvane {

namespace {

// No code is read from a copy smaller than this.
constexpr int kSmallestSide = 24;

// The candidate's bounding box with room for the quiet zone and for corners that
// the detector placed a little off, inside the image.
cv::Rect AreaAround(const std::vector<cv::Point>& candidate, const cv::Size& size) {
  const cv::Rect box = cv::boundingRect(candidate);
  const int margin = std::max(box.width, box.height) / 2 + 8;
  const cv::Rect grown(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin);
  return grown & cv::Rect(cv::Point(0, 0), size);
}

// The decoder on `input` (a part of `gray`) scaled down to at most
// `longestSide`; `corners` are where the code lies in `gray`, where known.
std::string DecodeScaledDown(cv::Mat input, int longestSide, const cv::Mat& gray,
                             const std::vector<cv::Point>& corners) {
  const int longest = std::max(input.cols, input.rows);
  if (longest > longestSide) {
    const double factor = static_cast<double>(longestSide) / longest;
    input = ScaledCopy(input, factor);
  }
  // Without the detector model the points it could report are only the borders
  // of its input, so none are asked for.
  cv::wechat_qrcode::WeChatQRCode decoder;
  for (const std::string& text : decoder.detectAndDecode(input)) {
    // Byte and Kanji segments come back as the symbol's raw bytes, whatever
    // character set its designators name.
    if (!text.empty()) return PayloadToUtf8(text, gray, corners);
  }
  return {};
}

}  // namespace

std::string ReadWithWeChat(const cv::Mat& gray, const std::vector<cv::Point>& candidate, int longestSide) {
  if (gray.type() != CV_8UC1 || candidate.empty()) return {};
  const cv::Rect area = AreaAround(candidate, gray.size());
  if (area.empty()) return {};
  // On a whole frame without a code this decoder takes up to hundreds of
  // milliseconds, on the area around a candidate a few.
  return DecodeScaledDown(gray(area), longestSide, gray, candidate);
}

std::string ReadWithWeChatWhole(const cv::Mat& gray, const std::vector<cv::Point>& corners) {
  if (gray.type() != CV_8UC1 || gray.empty()) return {};
  std::string text = DecodeScaledDown(gray, kWholeDecoderSide, gray, corners);
  if (!text.empty()) return text;
  // At half that size: area averaging closes white gaps between printed
  // modules and smooths grain, and the decoder's sampling of the modules
  // falls differently, which reads some codes that one scale misses.
  const int longest = std::min(kWholeDecoderSide, std::max(gray.cols, gray.rows)) / 2;
  return longest < kSmallestSide ? std::string() : DecodeScaledDown(gray, longest, gray, corners);
}

}  // namespace korvane
