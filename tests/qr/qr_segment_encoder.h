// QR symbols built segment by segment with libqrencode, for what the qrencode
// tool cannot write: ECI designators and mixed modes.
#pragma once

#include <qrencode.h>

#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane_test {

struct EncodedSegment {
  int eci;  // designator written before the data, -1 for none
  QRencodeMode mode;
  std::string bytes;
};

// One module per pixel, 0 dark and 255 light, with a quiet zone of 4 modules,
// as Render takes it. Version 0 lets libqrencode choose the smallest.
inline cv::Mat EncodeSegments(const std::vector<EncodedSegment>& segments, int version = 0,
                              QRecLevel level = QR_ECLEVEL_M) {
  QRinput* input = QRinput_new2(version, level);
  if (input == nullptr) throw std::runtime_error("QRinput_new2 failed");
  for (const auto& s : segments) {
    const bool ok = (s.eci < 0 || QRinput_appendECIheader(input, static_cast<unsigned>(s.eci)) == 0) &&
                    QRinput_append(input, s.mode, static_cast<int>(s.bytes.size()),
                                   reinterpret_cast<const unsigned char*>(s.bytes.data())) == 0;
    if (!ok) {
      QRinput_free(input);
      throw std::runtime_error("libqrencode refused a segment");
    }
  }
  QRcode* code = QRcode_encodeInput(input);
  QRinput_free(input);
  if (code == nullptr) throw std::runtime_error("libqrencode made no symbol");
  const int width = code->width;
  cv::Mat symbol(width + 8, width + 8, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      if (code->data[y * width + x] & 1) symbol.at<uchar>(y + 4, x + 4) = 0;
  QRcode_free(code);
  return symbol;
}

}  // namespace korvane_test
