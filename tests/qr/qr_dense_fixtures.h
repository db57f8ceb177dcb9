// Symbols that zxing-cpp 2.x reads and 1.4 does not: version 40 at about
// 2 px per module on paper curved round an upright axis, and modules printed
// with white gaps between them.
#pragma once

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "qr/qr_segment_encoder.h"

namespace korvane_test {

inline cv::Mat CurvedPrint(const cv::Mat& symbol, double modulePx, double bendDegrees);

// The text of the dense fixtures (their version is set, not chosen by length).
inline std::string DenseText() {
  std::string text;
  for (int i = 0; text.size() < 600; ++i) text += "dense symbol line " + std::to_string(i) + ", ";
  return text;
}

// `symbol` (one pixel per module, quiet zone of 4) at `modulePx` pixels per
// module, printed on a sheet curved round an upright axis: the sheet's middle
// faces the camera, its sides turn away by up to `bendDegrees`, so modules
// narrow towards the left and right edges and rows bow. A 3-channel frame with
// a margin of paper around the symbol.
inline cv::Mat CurvedPrint(const cv::Mat& symbol, double modulePx, double bendDegrees) {
  cv::Mat flat;
  const int upscale = 8;  // the flat print, finely sampled before it is bent
  cv::resize(symbol, flat, cv::Size(), upscale, upscale, cv::INTER_NEAREST);
  const double bend = std::max(bendDegrees, 0.01) * CV_PI / 180.0;
  // The flat sheet's half width maps onto sin(bend) of the cylinder's radius.
  const double halfFlat = flat.cols / 2.0;
  const double radius = halfFlat / bend;
  const double scale = modulePx / upscale;
  const int outW = static_cast<int>(std::ceil(2 * radius * std::sin(bend) * scale)) + 40;
  const int outH = static_cast<int>(std::ceil(flat.rows * scale * 1.04)) + 40;
  cv::Mat mapX(outH, outW, CV_32FC1), mapY(outH, outW, CV_32FC1);
  for (int y = 0; y < outH; ++y) {
    for (int x = 0; x < outW; ++x) {
      // From the picture back onto the sheet: the column's angle on the cylinder.
      const double u = (x - outW / 2.0) / scale / radius;
      const double angle = std::asin(std::clamp(u, -1.0, 1.0));
      const double sx = halfFlat + angle * radius;
      // Rows bow: the sheet's edges lie nearer the camera's axis than its middle.
      const double bow = 1.0 + 0.04 * (1.0 - std::cos(angle));
      const double sy = flat.rows / 2.0 + (y - outH / 2.0) / scale / bow;
      mapX.at<float>(y, x) = std::abs(u) < 1 ? static_cast<float>(sx) : -1.0f;
      mapY.at<float>(y, x) = static_cast<float>(sy);
    }
  }
  cv::Mat bent;
  cv::remap(flat, bent, mapX, mapY, cv::INTER_AREA, cv::BORDER_CONSTANT, cv::Scalar(255));
  // INTER_AREA does not average in remap: smooth to the camera's resolution.
  cv::GaussianBlur(bent, bent, cv::Size(), 0.45);
  cv::Mat bgr;
  cv::cvtColor(bent, bgr, cv::COLOR_GRAY2BGR);
  return bgr;
}

// Version 40 at level L, 2.2 px per module, the sheet's sides turned away by
// 20 degrees: zxing-cpp 2.3's quick pass reads it; with 1.4 nothing in the
// chain does (ZBar and the WeChat decoder neither).
inline cv::Mat CurvedVersion40() {
  return CurvedPrint(EncodeSegments({{-1, QR_MODE_8, DenseText()}}, 40, QR_ECLEVEL_L), 2.2, 20);
}

// `symbol` (one pixel per module, quiet zone of 4) with each dark module
// printed as a square `cellPx - gapPx` wide in a cell of `cellPx`, so that
// white lines run between neighbouring modules, slightly blurred, on a white
// 640x480 frame (3 channels).
inline cv::Mat GappedPrint(const cv::Mat& symbol, int cellPx, int gapPx) {
  cv::Mat gray(480, 640, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < symbol.rows; ++y) {
    for (int x = 0; x < symbol.cols; ++x) {
      if (symbol.at<uchar>(y, x) != 0) continue;
      const cv::Rect cell(100 + x * cellPx, 40 + y * cellPx, cellPx - gapPx, cellPx - gapPx);
      cv::rectangle(gray, cell, cv::Scalar(0), cv::FILLED);
    }
  }
  cv::GaussianBlur(gray, gray, cv::Size(), 0.7);
  cv::Mat bgr;
  cv::cvtColor(gray, bgr, cv::COLOR_GRAY2BGR);
  return bgr;
}

}  // namespace korvane_test
