/*
 * Draws the showcase's pictures and its clip with OpenCV. The clip starts from the test picture
 * and adds a ball, a caption and, for two spans of frames, a QR symbol. QrSymbol makes the symbols
 * for both the still picture and the clip, and Paste puts them in place, cut to the picture's
 * edges.
 */
#include "synthetic_inputs.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/videoio.hpp>
#include <string>

namespace demo {

// The frame numbers in these texts repeat the ranges tested in WriteShowcaseClip; change both
// together.
const char* const kClipQrTexts[2] = {"clip code one: frames 16 to 31", "clip code two: frames 40 to 55"};

namespace {

constexpr int kClipFrames = 64;
constexpr double kClipFps = 25.0;

// A QR symbol, each module scaled to `module` pixels, with a white quiet zone.
cv::Mat QrSymbol(const std::string& text, int module) {
  cv::Mat modules;
  cv::QRCodeEncoder::create()->encode(text, modules);
  cv::Mat symbol;
  // An empty size makes resize use the two scale factors; nearest-neighbour sampling keeps module
  // edges sharp, with no gray between black and white.
  cv::resize(modules, symbol, cv::Size(), module, module, cv::INTER_NEAREST);
  cv::copyMakeBorder(symbol, symbol, 4 * module, 4 * module, 4 * module, 4 * module, cv::BORDER_CONSTANT,
                     cv::Scalar(255));
  cv::Mat colour;
  cv::cvtColor(symbol, colour, cv::COLOR_GRAY2BGR);
  return colour;
}

void Paste(const cv::Mat& patch, cv::Mat& onto, cv::Point topLeft) {
  // Only the part inside onto is copied: a patch placed at x = -5 starts at its own column 5. Both
  // images need the same type, because copyTo would otherwise reallocate the temporary view and
  // leave onto unchanged.
  const cv::Rect area = cv::Rect(topLeft, patch.size()) & cv::Rect(0, 0, onto.cols, onto.rows);
  patch(cv::Rect(area.tl() - topLeft, area.size())).copyTo(onto(area));
}

}  // namespace

cv::Mat MakeTestPicture(int width, int height) {
  cv::Mat picture(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by the size keeps each value within a byte: at width 320, blue runs from 0 to 254
      // and red from 255 to 1.
      picture.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<uchar>(255 * x / width), static_cast<uchar>(80 + 100 * y / height),
                    static_cast<uchar>(255 - 255 * x / width));
    }
  }
  // Shapes scale with the height: 240 gives a unit of 30, so the circle has radius 60.
  const int unit = height / 8;
  cv::circle(picture, cv::Point(width / 4, height / 3), 2 * unit, cv::Scalar(30, 30, 220), cv::FILLED);
  cv::rectangle(picture, cv::Rect(width / 2, height / 6, 3 * unit, 2 * unit), cv::Scalar(40, 200, 40),
                cv::FILLED);
  const cv::Point triangle[] = {
      {width / 2 + unit, height - unit}, {width - unit, height - unit}, {width - 2 * unit, height / 2}};
  cv::fillConvexPoly(picture, triangle, 3, cv::Scalar(220, 60, 20));
  cv::putText(picture, "Korvane64", cv::Point(unit / 2, height - unit / 2), cv::FONT_HERSHEY_DUPLEX,
              height / 240.0, cv::Scalar(255, 255, 255), 2);
  return picture;
}

cv::Mat MakeRegionsPicture(int width, int height) {
  cv::Mat regions = cv::Mat::zeros(height, width, CV_8UC1);
  const cv::Scalar on(255);
  cv::rectangle(regions, cv::Rect(20, 20, 70, 50), on, cv::FILLED);
  cv::circle(regions, cv::Point(200, 60), 35, on, cv::FILLED);
  cv::ellipse(regions, cv::Point(80, 170), cv::Size(55, 30), 20, 0, 360, on, cv::FILLED);
  // Two squares that meet only at a corner: one region under 8-connectivity.
  cv::rectangle(regions, cv::Rect(200, 140, 30, 30), on, cv::FILLED);
  // The first square ends at pixel (229, 169) and this one starts at (230, 170), so they are
  // diagonal neighbours.
  cv::rectangle(regions, cv::Rect(230, 170, 30, 30), on, cv::FILLED);
  cv::rectangle(regions, cv::Rect(280, 20, 20, 180), on, cv::FILLED);
  return regions;
}

cv::Mat MakeQrPicture(const std::string& text, int width, int height) {
  cv::Mat picture(height, width, CV_8UC3, cv::Scalar(235, 240, 245));
  const cv::Mat symbol = QrSymbol(text, 5);
  Paste(symbol, picture, cv::Point((width - symbol.cols) / 2, (height - symbol.rows) / 2));
  return picture;
}

bool WriteShowcaseClip(const std::string& path) {
  const cv::Mat background = MakeTestPicture();
  cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kClipFps, background.size(),
                         true);
  if (!writer.isOpened()) return false;
  const cv::Mat codes[2] = {QrSymbol(kClipQrTexts[0], 3), QrSymbol(kClipQrTexts[1], 3)};
  for (int i = 0; i < kClipFrames; ++i) {
    // A fresh copy each time, or the balls and captions of earlier frames would pile up.
    cv::Mat frame = background.clone();
    // The centre moves from 20 to 295 at frame 63, so the ball of radius 14 stays inside 320
    // columns.
    const int x = 20 + (i * 280) / kClipFrames;
    cv::circle(frame, cv::Point(x, 200), 14, cv::Scalar(0, 230, 255), cv::FILLED);
    cv::putText(frame, "frame " + std::to_string(i), cv::Point(8, 22), cv::FONT_HERSHEY_SIMPLEX, 0.6,
                cv::Scalar(0, 0, 0), 2);
    if (i >= 16 && i < 32) Paste(codes[0], frame, cv::Point(170, 10));
    if (i >= 40 && i < 56) Paste(codes[1], frame, cv::Point(170, 10));
    writer.write(frame);
  }
  // Completes the file before the caller opens it for reading.
  writer.release();
  return true;
}

}  // namespace demo
