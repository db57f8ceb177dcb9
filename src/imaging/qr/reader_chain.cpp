// How DetectQrCode's readers work together, chosen by measurement on real photos
// and on frames without codes:
// 1. OpenCV's detector, zxing-cpp and ZBar are independent and run side by side
//    on OpenCV's thread pool, on one gray copy of the image. The detector locates
//    codes and, where OpenCV can decode, settles most calls; zxing and ZBar each
//    read codes that the others miss. An image that they cannot take goes to
//    OpenCV's detector alone, which raises OpenCV's own exception for it.
// 2. Where none of them decoded, the WeChat decoder runs around each code that
//    the detector or zxing located: it reads blurred, glared and damaged codes
//    the others miss, but on a whole frame without a code it is far too slow for
//    video.
#include <algorithm>
#include <exception>
#include <functional>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "qr_readers.h"

namespace korvane {

namespace {

// Longest side of the copy that OpenCV's detector looks at: its cost grows with
// the area (30 ms on a 1280x720 frame, half a second on a 12-megapixel photo),
// and it only has to locate codes for the WeChat decoder, which reads them from
// the full image. zxing reads at full size with downscaled copies of its own.
constexpr int kDetectorSide = 960;
#if KORVANE_HAVE_ZBAR
// ZBar reads small codes in large photos that the others miss, at a cost that
// also grows with the area.
constexpr int kZbarSide = 2048;
// ZBar is the slowest reader on video frames (9 ms at 640x480 against 7 ms for
// OpenCV's detector, which bounds the call): up to a megapixel it scans every
// second row and column, which halves its time.
int ZbarLineStep(const cv::Mat& gray) { return gray.total() <= 1'000'000 ? 2 : 1; }
#endif

// What the readers other than OpenCV's can look at; OpenCV judges anything else.
bool ReadersTake(const cv::Mat& image) {
  const int channels = image.channels();
  return !image.empty() && image.depth() == CV_8U && (channels == 1 || channels == 3 || channels == 4);
}

// The readers' gray input. A one-channel image is used as it is: the readers
// only read it.
cv::Mat GrayOf(const cv::Mat& image) {
  if (image.channels() == 1) return image;
  cv::Mat gray;
  cv::cvtColor(image, gray, image.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
  return gray;
}

// Runs `read` on `gray` scaled down to at most `longestSide`, with the corners
// it reports mapped back onto `gray`.
template <typename Read>
QrReading ReadScaledDown(const cv::Mat& gray, int longestSide, Read read) {
  const int longest = std::max(gray.cols, gray.rows);
  if (longest <= longestSide) return read(gray);
  const double factor = static_cast<double>(longestSide) / longest;
  cv::Mat smaller;
  cv::resize(gray, smaller, cv::Size(), factor, factor, cv::INTER_AREA);
  QrReading reading = read(smaller);
  for (auto& corner : reading.corners) {
    corner = cv::Point(cvRound(corner.x / factor), cvRound(corner.y / factor));
  }
  return reading;
}

}  // namespace

QrReading ReadQrCode(const cv::Mat& image) {
  if (!ReadersTake(image)) {
    // OpenCV raises its own exception for what it refuses.
    return ReadWithOpenCv(image);
  }
  const cv::Mat gray = GrayOf(image);

  QrReading opencv, zxing, zbar;
  std::vector<std::function<void()>> readers = {
    [&] { opencv = ReadScaledDown(gray, kDetectorSide, ReadWithOpenCv); },
#if KORVANE_HAVE_ZXING
    [&] { zxing = ReadWithZxing(gray); },
#endif
#if KORVANE_HAVE_ZBAR
    [&] {
      zbar =
          ReadScaledDown(gray, kZbarSide, [](const cv::Mat& g) { return ReadWithZbar(g, ZbarLineStep(g)); });
    },
#endif
  };
  // Each reader on a thread of OpenCV's pool, or all on the caller's thread when
  // the host set OpenCV to one thread. An exception is handed back to the caller.
  std::vector<std::exception_ptr> failures(readers.size());
  cv::parallel_for_(
      cv::Range(0, static_cast<int>(readers.size())),
      [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
          try {
            readers[i]();
          } catch (...) {
            failures[i] = std::current_exception();
          }
        }
      },
      static_cast<double>(readers.size()));
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }

  for (QrReading* reading : {&opencv, &zxing, &zbar}) {
    if (!reading->text.empty()) return std::move(*reading);
  }
#if KORVANE_HAVE_WECHAT_QRCODE
  // A text read here belongs to the candidate it was read around.
  for (QrReading* candidate : {&opencv, &zxing}) {
    if (candidate->corners.size() != 4) continue;
    std::string text = ReadWithWeChat(gray, candidate->corners);
    if (!text.empty()) return QrReading{std::move(text), std::move(candidate->corners)};
  }
#endif
  return QrReading{};
}

}  // namespace korvane
