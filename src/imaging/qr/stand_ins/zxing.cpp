// Stands in for zxing-cpp in a build without it: it finds nothing.
#include "../qr_readers.h"

namespace korvane {

QrReading ReadWithZxingQuick(const cv::Mat&) { return {}; }
QrReading ReadWithZxingHarder(const cv::Mat&) { return {}; }

}  // namespace korvane
