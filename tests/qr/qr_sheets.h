// Images full of finder-like patterns, made here: grids of finder squares and
// sheets of labels, each label a code of its own, for the cost of reading them.
// Header-only so that the benchmarks share it.
#pragma once

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "qr/qr_hard_fixtures.h"

namespace korvane_test {

// One finder square (7 modules) with a light module round it.
inline cv::Mat FinderSquare(int modulePx) {
  const int m = modulePx;
  cv::Mat square(9 * m, 9 * m, CV_8UC1, cv::Scalar(255));
  cv::rectangle(square, cv::Rect(m, m, 7 * m, 7 * m), cv::Scalar(0), cv::FILLED);
  cv::rectangle(square, cv::Rect(2 * m, 2 * m, 5 * m, 5 * m), cv::Scalar(255), cv::FILLED);
  cv::rectangle(square, cv::Rect(3 * m, 3 * m, 3 * m, 3 * m), cv::Scalar(0), cv::FILLED);
  return square;
}

// `count` finder squares (a square number) in rows and columns, 3 px per module.
inline cv::Mat FinderGrid(int count) {
  const int side = static_cast<int>(std::lround(std::sqrt(count)));
  const cv::Mat square = FinderSquare(3);
  cv::Mat grid(side * square.rows, side * square.cols, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      square.copyTo(grid(cv::Rect(x * square.cols, y * square.rows, square.cols, square.rows)));
  return grid;
}

// The text of label `i` of a sheet.
inline std::string LabelText(int i) { return "label " + std::to_string(1000 + i); }

// A sheet of `count` labels (a square number) at 3 px per module, 2 modules of
// quiet zone round each.
inline cv::Mat LabelSheet(int count) {
  const int side = static_cast<int>(std::lround(std::sqrt(count)));
  constexpr int kModule = 3;
  const int cell = (BareSymbol(LabelText(0), cv::QRCodeEncoder::CORRECT_LEVEL_M).cols + 4) * kModule;
  cv::Mat sheet(side * cell, side * cell, CV_8UC1, cv::Scalar(255));
  for (int i = 0; i < side * side; ++i) {
    const cv::Mat code = Scaled(BareSymbol(LabelText(i), cv::QRCodeEncoder::CORRECT_LEVEL_M), kModule);
    code.copyTo(sheet(
        cv::Rect((i % side) * cell + 2 * kModule, (i / side) * cell + 2 * kModule, code.cols, code.rows)));
  }
  return sheet;
}

// A grid of `count` finder squares with one code of `text` in the middle of it.
inline cv::Mat GridWithOneCode(int count, const std::string& text) {
  cv::Mat grid = FinderGrid(count);
  cv::Mat code = BareSymbol(text, cv::QRCodeEncoder::CORRECT_LEVEL_M);
  cv::copyMakeBorder(code, code, 4, 4, 4, 4, cv::BORDER_CONSTANT, cv::Scalar(255));
  code = Scaled(code, 3);
  code.copyTo(grid(cv::Rect((grid.cols - code.cols) / 2, (grid.rows - code.rows) / 2, code.cols, code.rows)));
  return grid;
}

}  // namespace korvane_test
