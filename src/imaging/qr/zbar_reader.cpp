// ZBar as a fallback reader: QR codes only, payload converted to UTF-8 here.
#include <zbar.h>

#include "qr_readers.h"
#include "text_encoding.h"

namespace korvane {

namespace {

// zbar.h puts its C interface into namespace zbar when compiled as C++.
using namespace zbar;

// Owners of ZBar's C objects, so that every way out of a call frees them.
struct ScannerHandle {
  zbar_image_scanner_t* handle = zbar_image_scanner_create();
  ~ScannerHandle() { zbar_image_scanner_destroy(handle); }
};
struct ImageHandle {
  zbar_image_t* handle = zbar_image_create();
  ~ImageHandle() { zbar_image_destroy(handle); }
};

}  // namespace

QrReading ReadWithZbar(const cv::Mat& gray) {
  QrReading reading;
  if (gray.empty() || gray.type() != CV_8UC1) return reading;
  // ZBar takes rows without gaps between them.
  const cv::Mat pixels = gray.isContinuous() ? gray : gray.clone();
  ScannerHandle scanner;
  ImageHandle image;
  if (scanner.handle == nullptr || image.handle == nullptr) return reading;
  zbar_image_scanner_set_config(scanner.handle, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner.handle, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  // No guessing: ZBar then converts only what stands under an ECI designator it
  // knows and hands out all other bytes as they are, dropping the designators
  // it does not know (GB18030, Big5, EUC-KR, UTF-16), which are read back from
  // the symbol below.
  zbar_image_scanner_set_config(scanner.handle, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
  zbar_image_scanner_set_config(scanner.handle, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 1);
  zbar_image_scanner_set_config(scanner.handle, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, 1);
  zbar_image_set_format(image.handle, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image.handle, static_cast<unsigned>(pixels.cols), static_cast<unsigned>(pixels.rows));
  zbar_image_set_data(image.handle, pixels.data, pixels.total(), nullptr);
  if (zbar_scan_image(scanner.handle, image.handle) <= 0) return reading;
  for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.handle); symbol != nullptr;
       symbol = zbar_symbol_next(symbol)) {
    const unsigned length = zbar_symbol_get_data_length(symbol);
    if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE || length == 0) continue;
    if (zbar_symbol_get_loc_size(symbol) == 4) {
      // ZBar goes round the symbol the other way: top-left, bottom-left,
      // bottom-right, top-right.
      for (const unsigned i : {0u, 3u, 2u, 1u})
        reading.corners.emplace_back(zbar_symbol_get_loc_x(symbol, i), zbar_symbol_get_loc_y(symbol, i));
    }
    reading.text = PayloadToUtf8(std::string(zbar_symbol_get_data(symbol), length), pixels, reading.corners);
    break;
  }
  return reading;
}

}  // namespace korvane
