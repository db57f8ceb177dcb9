// zxing-cpp as a reader: QR codes only, trying harder, rotated and on its own
// downscaled copies of large images; with zxing-cpp 1.x and 2.x alike
// (KORVANE_ZXING_MAJOR). It also reads again, for the readers that drop a
// symbol's designators, the symbol they located.
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "qr_readers.h"
#include "text_encoding.h"

namespace korvane {

namespace {

#if KORVANE_ZXING_MAJOR >= 2
using Options = ZXing::ReaderOptions;
#else
using Options = ZXing::DecodeHints;
#endif

// QR codes only; bytes without a designator are read as ISO-8859-1, so that
// the rules of text_encoding.h decide them whatever zxing-cpp would guess.
Options QrOptions() {
  Options options;
  options.setFormats(ZXing::BarcodeFormat::QRCode).setCharacterSet("ISO-8859-1");
#if KORVANE_ZXING_MAJOR >= 2
  // The text as 1.x gave it; light-on-dark symbols are read by the chain's own
  // negative pass, so frames without a code pay for one look only.
  options.setTextMode(ZXing::TextMode::Plain).setTryInvert(false);
#endif
  return options;
}

ZXing::ImageView View(const cv::Mat& gray) {
  return {gray.data, gray.cols, gray.rows, ZXing::ImageFormat::Lum, static_cast<int>(gray.step)};
}

// zxing-cpp 1.4 raises std::out_of_range while parsing some designators (ECI
// 999999): such a symbol reads as nothing here, and the other readers go on.
std::optional<ZXing::Result> ReadBarcodeOf(const cv::Mat& gray, const Options& options) {
  try {
    return ZXing::ReadBarcode(View(gray), options);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string Bytes(const ZXing::ByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// The symbol's text by the rules of text_encoding.h.
std::string TextOf(const ZXing::Result& result) {
  if (result.hasECI()) {
    // zxing-cpp 1.4 does not know GB18030's designator (ECI 32) and reads what
    // stands under it as ISO-8859-1; its content in the ECI protocol keeps it.
    if (auto text = EciContentToUtf8(Bytes(result.bytesECI()))) return std::move(*text);
    return result.text();  // a designator not known here: zxing-cpp's own reading
  }
  // Kanji mode segments come converted from Shift_JIS, all other bytes as
  // ISO-8859-1: where that is each byte as one character, the bytes decide.
  const std::string bytes = Bytes(result.bytes());
  std::string text = result.text();
  return text == FromLatin1(bytes) ? ToUtf8(bytes) : text;
}

// `denoise`: zxing-cpp 2.x also looks at a morphologically closed copy, which
// joins modules printed with white gaps between them.
QrReading ReadOnce(const cv::Mat& gray, [[maybe_unused]] bool denoise = false) {
  Options options = QrOptions();
  // Symbols located but not decoded come back too, as candidates for the next reader.
  options.setTryHarder(true).setTryRotate(true).setTryDownscale(true).setReturnErrors(true);
#if KORVANE_ZXING_MAJOR >= 2 && defined(ZXING_EXPERIMENTAL_API)
  options.setTryDenoise(denoise);
#endif
  const std::optional<ZXing::Result> found = ReadBarcodeOf(gray, options);
  QrReading reading;
  if (!found || found->format() != ZXing::BarcodeFormat::QRCode) return reading;
  const ZXing::Result& result = *found;
  // zxing's position runs top-left, top-right, bottom-right, bottom-left of the
  // symbol itself, the order cv::QRCodeDetector reports.
  for (const auto& corner : result.position()) reading.corners.emplace_back(corner.x, corner.y);
  if (result.isValid()) reading.text = TextOf(result);
  return reading;
}

// Side of the straightened symbol, pixels: small symbols are enlarged by a
// whole number to at least this (zxing-cpp 1.4 misses clean version 1 symbols
// of 170 px), large ones reduced (version 40 keeps 5 px per module). Chosen
// with qr_text_bench's ReadAgain on both zxing-cpp versions.
constexpr double kMinStraightSide = 200, kMaxStraightSide = 900;
// Room around it, as a share of its side: corners placed a module or two
// inside the symbol still leave its finder patterns whole.
constexpr double kStraightMargin = 0.15;
// Fewer gray levels than this between its darkest and lightest pixels: no
// symbol to read.
constexpr double kMinContrast = 8;

}  // namespace

QrReading ReadWithZxingQuick(const cv::Mat& gray) { return ReadOnce(gray); }

QrReading ReadWithZxingHarder(const cv::Mat& gray) {
  // Each view goes into a buffer of its own: `gray` may be the very image that
  // DetectQrCode describes back to the host.
  cv::Mat view;
  // Averages out sensor noise that breaks zxing's binarisation.
  cv::GaussianBlur(gray, view, cv::Size(3, 3), 0);
  QrReading smoothed = ReadOnce(view, true);
  if (!smoothed.text.empty()) return smoothed;
  // Light modules on dark.
  cv::bitwise_not(gray, view);
  QrReading negative = ReadOnce(view);
  if (!negative.text.empty() || smoothed.corners.size() != 4) return negative;
  return smoothed;
}

std::optional<SymbolContent> ReadSymbolAt(const cv::Mat& gray, const std::vector<cv::Point>& corners) {
  if (gray.type() != CV_8UC1 || gray.empty() || corners.size() != 4) return std::nullopt;
  const std::vector<cv::Point2f> quad(corners.begin(), corners.end());
  // A point, a line or a crossed outline spans no symbol.
  if (!cv::isContourConvex(quad) || cv::contourArea(quad) < 100) return std::nullopt;
  double side = 0;
  for (int i = 0; i < 4; ++i) side = std::max(side, cv::norm(quad[i] - quad[(i + 1) % 4]));
  // Whole-number enlargements keep every module alike.
  const double scale = side < kMinStraightSide   ? std::ceil(kMinStraightSide / side)
                       : side > kMaxStraightSide ? kMaxStraightSide / side
                                                 : 1.0;
  const float size = static_cast<float>(std::round(side * scale));
  const float margin = std::round(size * static_cast<float>(kStraightMargin));
  const std::vector<cv::Point2f> square = {
      {margin, margin}, {margin + size, margin}, {margin + size, margin + size}, {margin, margin + size}};
  const int total = static_cast<int>(size + 2 * margin);
  cv::Mat straight;
  cv::warpPerspective(gray, straight, cv::getPerspectiveTransform(quad, square), cv::Size(total, total),
                      cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  // The symbol's own darkest and lightest become black and white.
  double darkest = 0, lightest = 0;
  cv::minMaxLoc(straight(cv::Rect(cv::Point2f(margin, margin), cv::Size2f(size, size))), &darkest, &lightest);
  if (lightest - darkest < kMinContrast) return std::nullopt;
  straight.convertTo(straight, CV_8U, 255 / (lightest - darkest), -darkest * 255 / (lightest - darkest));
  Options options = QrOptions();
  options.setTryRotate(false).setTryDownscale(false);
  const auto read = [&](const cv::Mat& view, bool harder, bool pure) -> std::optional<SymbolContent> {
    options.setTryHarder(harder).setIsPure(pure);
    const std::optional<ZXing::Result> result = ReadBarcodeOf(view, options);
    if (!result || !result->isValid() || result->format() != ZXing::BarcodeFormat::QRCode)
      return std::nullopt;
    return SymbolContent{Bytes(result->bytes()), TextOf(*result)};
  };
  // Looks, cheapest and likeliest first: as it is (a quick look, then a
  // harder one), as a pure symbol (exact corners of a clean one: a dense
  // symbol of 2 px per module reads only so), then smoothed (sensor noise);
  // each dark on light, then light on dark.
  cv::Mat negative;
  cv::bitwise_not(straight, negative);
  for (const cv::Mat* view : {&straight, &negative}) {
    for (const auto& [harder, pure] : {std::pair{false, false}, {true, false}, {true, true}}) {
      if (auto symbol = read(*view, harder, pure)) return symbol;
    }
  }
  cv::Mat smoothed;
  cv::GaussianBlur(straight, smoothed, cv::Size(3, 3), 0);
  if (auto symbol = read(smoothed, true, false)) return symbol;
  cv::bitwise_not(smoothed, smoothed);
  return read(smoothed, true, false);
}

}  // namespace korvane
