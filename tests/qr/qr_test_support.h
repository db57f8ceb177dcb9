// Shared pieces of the QR tests: a made code in a frame, and records filled
// with a pattern so that any byte the library writes shows.
#pragma once

#include <cstring>
#include <opencv2/imgproc.hpp>
#include <string>

#include "qr/qr_corpus.h"
#include "support/korvane_library.h"
#include "support/record_bytes.h"

namespace korvane_test {

// A three-channel frame as CV_8UC1, CV_8UC3 or CV_8UC4.
inline cv::Mat AsType(const cv::Mat& bgr, int type) {
  cv::Mat frame;
  if (type == CV_8UC1) {
    cv::cvtColor(bgr, frame, cv::COLOR_BGR2GRAY);
  } else if (type == CV_8UC4) {
    cv::cvtColor(bgr, frame, cv::COLOR_BGR2BGRA);
  } else {
    frame = bgr;
  }
  return frame;
}

// A clean code from OpenCV's encoder, 6 px per module, upright near the centre
// of a 640x480 frame of `type` (CV_8UC1, CV_8UC3 or CV_8UC4).
inline cv::Mat FrameWithCode(const std::string& text, int type = CV_8UC3) {
  const Rendering upright{"upright", 6, 0, 0, 0, 0, 0, 255, false};
  return AsType(Render(EncodeWithOpenCv(text), upright, 11), type);
}

// A record whose every byte, padding included, holds `fill`.
inline QrCodeResult PatternRecord(uint8_t fill) { return FilledRecord<QrCodeResult>(fill); }

// A record that asks for no drawing; out fields and padding hold a pattern.
inline QrCodeResult NoDrawing() {
  QrCodeResult r = PatternRecord(0x5A);
  r.drawOutline = 0;
  r.drawText = 0;
  return r;
}

inline std::string Text(const QrCodeResult& r) {
  return std::string(r.text, static_cast<size_t>(r.textLength));
}

}  // namespace korvane_test
