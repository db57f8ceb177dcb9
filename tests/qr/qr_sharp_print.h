// A faint print with sharp module edges, for what ZBar alone decodes here.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace korvane_test {

// A 640x480 frame (turned by `turn`, a cv::RotateFlags, or -1 for none) with
// the symbol (one pixel per module, quiet zone of 4) printed at 6 px per module
// in 24 gray levels with sharp module edges: ZBar reads it and zxing-cpp does
// not, so DetectQrCode hands on ZBar's text and corners. `corners` receives the
// code's own corners, top-left first, clockwise.
inline cv::Mat FaintSharpPrint(const cv::Mat& symbol, int turn, std::vector<cv::Point>* corners) {
  constexpr int kModule = 6, kQuiet = 4 * kModule;
  cv::Mat modules;
  cv::resize(symbol, modules, cv::Size(), kModule, kModule, cv::INTER_NEAREST);
  cv::Mat gray(480, 640, CV_8UC1, cv::Scalar(255));
  const cv::Point origin(150, 60);
  modules.copyTo(gray(cv::Rect(origin, modules.size())));
  gray.convertTo(gray, CV_8U, 24 / 255.0, 100);
  const int a = kQuiet, b = modules.cols - kQuiet;
  *corners = {origin + cv::Point(a, a), origin + cv::Point(b, a), origin + cv::Point(b, b),
              origin + cv::Point(a, b)};
  const int w = gray.cols, h = gray.rows;
  if (turn >= 0) {
    cv::rotate(gray, gray, turn);
    for (auto& c : *corners) {
      c = turn == cv::ROTATE_90_CLOCKWISE ? cv::Point(h - c.y, c.x)
          : turn == cv::ROTATE_180        ? cv::Point(w - c.x, h - c.y)
                                          : cv::Point(c.y, w - c.x);
    }
  }
  cv::Mat bgr;
  cv::cvtColor(gray, bgr, cv::COLOR_GRAY2BGR);
  return bgr;
}

}  // namespace korvane_test
