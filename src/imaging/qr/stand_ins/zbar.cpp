// Stands in for ZBar in a build without it: it finds nothing.
#include "../qr_readers.h"

namespace korvane {

QrReading ReadWithZbar(const cv::Mat&) { return {}; }

}  // namespace korvane
