// Stands in for zxing-cpp in a build without it: it finds nothing, and reads
// no symbol again, so the payloads of ZBar and the WeChat decoder are read by
// their bytes alone (text_encoding.h).
#include "../qr_readers.h"

namespace korvane {

QrReading ReadWithZxingQuick(const cv::Mat&) { return {}; }
QrReading ReadWithZxingHarder(const cv::Mat&) { return {}; }
std::optional<SymbolContent> ReadSymbolAt(const cv::Mat&, const std::vector<cv::Point>&) {
  return std::nullopt;
}

}  // namespace korvane
