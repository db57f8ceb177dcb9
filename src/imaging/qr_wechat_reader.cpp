// OpenCV contrib's WeChat QR decoder as a fallback reader, without its models.
#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/wechat_qrcode.hpp>

#include "qr_decoders.h"
#include "qr_text_encoding.h"

namespace korvane {

namespace {

// The candidate's bounding box with room for the quiet zone, inside the image.
cv::Rect AreaAround(const std::vector<cv::Point>& candidate, const cv::Size& size) {
  const cv::Rect box = cv::boundingRect(candidate);
  const int margin = std::max(box.width, box.height) / 4 + 8;
  const cv::Rect grown(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin);
  return grown & cv::Rect(cv::Point(0, 0), size);
}

}  // namespace

std::string ReadWithWeChat(const cv::Mat& image, const std::vector<cv::Point>& candidate) {
  if (image.depth() != CV_8U || candidate.empty()) return {};
  const int channels = image.channels();
  if (channels != 1 && channels != 3 && channels != 4) return {};
  const cv::Rect area = AreaAround(candidate, image.size());
  if (area.empty()) return {};
  // On a whole frame without a code this decoder takes hundreds of milliseconds,
  // on the area around a candidate a few. Without the detector model the points
  // it could report are only the borders of its input, so none are asked for.
  cv::wechat_qrcode::WeChatQRCode decoder;
  for (const std::string& text : decoder.detectAndDecode(image(area))) {
    // Byte and Kanji segments come back as the symbol's raw bytes.
    if (!text.empty()) return ToUtf8(text);
  }
  return {};
}

}  // namespace korvane
