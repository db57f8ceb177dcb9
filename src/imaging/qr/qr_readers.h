// The QR readers behind DetectQrCode. OpenCV's own detector always runs (it also
// checks the input); the fallbacks compiled into this build run beside it. Every
// reader is created and destroyed within one call and shares nothing with other
// calls.
#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <utility>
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

// zxing-cpp restricted to QR codes, trying harder, rotated and downscaled. UTF-8
// text; `gray` is only read. Quick reads the gray image as it is, Harder a
// smoothed copy (sensor noise) and the negative (light modules on dark).
QrReading ReadWithZxingQuick(const cv::Mat& gray);
QrReading ReadWithZxingHarder(const cv::Mat& gray);

// A symbol read again where a reader located it: its payload bytes as they
// stand in the symbol (Kanji as Shift_JIS pairs) and its text by the rules of
// text_encoding.h, designators and Kanji mode included.
struct SymbolContent {
  std::string bytes;
  std::string text;
};

// zxing-cpp on the symbol whose corners (in cv::QRCodeDetector's order) are
// `corners` in `gray`, straightened and contrast-stretched, dark modules on
// light or light on dark. Nothing where no symbol reads there, and in a build
// without zxing-cpp. The readers that drop a symbol's designators (ZBar, the
// WeChat decoder) recover its character sets with it.
std::optional<SymbolContent> ReadSymbolAt(const cv::Mat& gray, const std::vector<cv::Point>& corners);

// ZBar restricted to QR codes, scanning every row and column. Its text is the
// payload converted to UTF-8. `gray` is only read.
QrReading ReadWithZbar(const cv::Mat& gray);

// cv::wechat_qrcode::WeChatQRCode without model files, on the part of the gray
// image around a candidate's corners, scaled down to at most `longestSide`. Its text is converted to UTF-8
// where it hands out raw payload bytes; empty when nothing decodes.
std::string ReadWithWeChat(const cv::Mat& gray, const std::vector<cv::Point>& candidate, int longestSide);
// Longest side of the whole image handed to that decoder: on photos it reads
// clearly more at 960 than at 640, and nearly as much as at full size for a
// tenth of its time.
constexpr int kWholeDecoderSide = 960;
// The same decoder on the whole gray image, scaled down to at most
// kWholeDecoderSide; `corners` are where the code lies, where known, for its
// character sets.
std::string ReadWithWeChatWhole(const cv::Mat& gray, const std::vector<cv::Point>& corners);

// A finder pattern (the nested square, ring and ring at three corners of a
// code) found by its contours: its centre and side, in pixels of the image.
struct FinderPattern {
  cv::Point2f centre;
  double side;
};

// The finder patterns on a small binarised copy of `gray`: cheap evidence of a
// code before the costly whole-image decoder runs.
std::vector<FinderPattern> FindFinderPatterns(const cv::Mat& gray);
// The patterns on `gray` scaled by `factor` (at most 1), in pixels of `gray`.
std::vector<FinderPattern> FindFinderPatternsAt(const cv::Mat& gray, double factor);

// What a scan along rows at full resolution sees of finder-like patterns, as
// zxing's finder search sees them: about how many, and their median side.
struct FinderCount {
  double patterns = 0;
  double side = 0;
};
FinderCount CountFinderLikePatterns(const cv::Mat& gray);

// Two patterns of about the same size: the evidence that gates that decoder.
bool HoldsFinderPair(const std::vector<FinderPattern>& patterns);
// The first such pair.
std::optional<std::pair<FinderPattern, FinderPattern>> FinderPair(const std::vector<FinderPattern>& patterns);
// The code's corners in cv::QRCodeDetector's order from the three patterns
// that look most like one code's, empty when no three do.
std::vector<cv::Point> CornersFromFinders(const std::vector<FinderPattern>& patterns);

// The corners of up to `most` codes in `gray` outlined by three of `patterns`
// each (a right angle, arms alike, nothing but modules and a timing pattern
// between), trying at most `corners` patterns, those nearest the middle first,
// as a code's top-left: bounded work on sheets of codes and grids of squares.
std::vector<std::vector<cv::Point>> CodesAmongFinders(const cv::Mat& gray,
                                                      const std::vector<FinderPattern>& patterns, size_t most,
                                                      size_t corners);

// `image` scaled by `factor` (below 1) with cv::INTER_AREA, at least one pixel
// each way.
cv::Mat ScaledCopy(const cv::Mat& image, double factor);

// The readers the chain calls, one slot each. A reader that this build lacks is
// a stand-in that finds nothing, so the chain has one path in every build.
struct ChainReaders {
  std::function<QrReading(const cv::Mat&)> opencv, zxingQuick, zxingHarder, zbar;
  std::function<std::string(const cv::Mat&, const std::vector<cv::Point>&, int)> wechatAround;
  std::function<std::string(const cv::Mat&, const std::vector<cv::Point>&)> wechatWhole;
  std::function<std::vector<FinderPattern>(const cv::Mat&)> finders;
};

// The readers above, as this build has them.
const ChainReaders& BuiltInReaders();

// The whole chain: zxing first, then OpenCV and the other fallbacks side by
// side, then the WeChat decoder around what they located, and on the whole
// image where finder patterns were seen.
QrReading ReadQrCode(const cv::Mat& image, const ChainReaders& readers = BuiltInReaders());

}  // namespace korvane
