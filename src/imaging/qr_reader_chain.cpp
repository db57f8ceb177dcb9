// The order in which DetectQrCode's readers run, chosen by measurement on frames
// with and without codes:
// 1. OpenCV's detector: it makes the input checks, and where OpenCV can decode it
//    settles most calls.
// 2. zxing-cpp on the image, on a smoothed copy, then on the negative: a few
//    milliseconds each on frames without a code, real corners, UTF-8 text.
// 3. The WeChat decoder, only around candidates that a detector located but could
//    not decode: it reads damaged codes the others miss, but on a whole frame
//    without a code it is far too slow for video.
#include "qr_decoders.h"

namespace korvane {

QrReading ReadQrCode(const cv::Mat& image) {
  QrReading opencv = ReadWithOpenCv(image);
  if (!opencv.text.empty()) return opencv;
  std::vector<std::vector<cv::Point>> candidates;
  if (opencv.corners.size() == 4) candidates.push_back(opencv.corners);
#if KORVANE_HAVE_ZXING
  for (const ZxingView view : {ZxingView::kAsIs, ZxingView::kSmoothed, ZxingView::kNegative}) {
    QrReading zxing = ReadWithZxing(image, view);
    if (!zxing.text.empty()) return zxing;
    if (zxing.corners.size() == 4) candidates.push_back(std::move(zxing.corners));
  }
#endif
#if KORVANE_HAVE_WECHAT_QRCODE
  // A text read here belongs to the candidate it was read around.
  for (auto& candidate : candidates) {
    std::string text = ReadWithWeChat(image, candidate);
    if (!text.empty()) return QrReading{std::move(text), std::move(candidate)};
  }
#endif
  return QrReading{};
}

}  // namespace korvane
