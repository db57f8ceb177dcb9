// Made QR codes for the QR tests and benchmarks: symbols from two independent
// encoders (OpenCV's QRCodeEncoder and the qrencode tool) rendered into 640x480
// scenes with rotation, perspective, blur, noise, low contrast and inversion.
// Header-only (on the shared test support) so that the benchmarks share it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korvane_test {

// One module per pixel, 0 dark and 255 light, with a quiet zone of 4 modules.
inline cv::Mat EncodeWithOpenCv(const std::string& text) {
  cv::Mat symbol;
  cv::QRCodeEncoder::create()->encode(text, symbol);
  if (symbol.empty()) throw std::runtime_error("QRCodeEncoder made nothing");
  // The encoder leaves a border of 2 modules.
  cv::copyMakeBorder(symbol, symbol, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(255));
  return symbol;
}

// qrencode reads the payload bytes from a file; `options` chooses the mode.
inline cv::Mat EncodeWithQrencode(const std::string& bytes, const std::string& options, const TempDir& dir) {
  static int counter = 0;
  const std::string stem = dir.path() + "/code" + std::to_string(counter++);
  std::ofstream(stem + ".txt", std::ios::binary) << bytes;
  const std::string command =
      "qrencode -s 1 -m 4 " + options + " -r \"" + stem + ".txt\" -o \"" + stem + ".png\"";  // sh and cmd
  if (std::system(command.c_str()) != 0) throw std::runtime_error("qrencode failed: " + command);
  cv::Mat symbol = cv::imread(stem + ".png", cv::IMREAD_GRAYSCALE);
  if (symbol.empty()) throw std::runtime_error("qrencode output unreadable");
  return symbol;
}

// How a symbol is put into a scene.
struct Rendering {
  const char* name;
  int modulePx;       // side of one module, pixels
  double angle;       // degrees, counter-clockwise
  double tilt;        // 0 square; >0 shortens the top edge by that fraction
  double blurSigma;   // Gaussian blur, 0 none
  double noiseSigma;  // additive Gaussian noise, 0 none
  int dark, light;    // output range of the scene (contrast)
  bool inverted;      // light modules on dark
};

inline const std::vector<Rendering>& Renderings() {
  static const std::vector<Rendering> renderings = {
      {"upright", 6, 0, 0, 0, 0, 0, 255, false},        {"rotated30", 5, 30, 0, 0, 0, 0, 255, false},
      {"rotated180", 5, 180, 0, 0, 0, 0, 255, false},   {"perspective", 6, 10, 0.3, 0, 0, 0, 255, false},
      {"blurred", 6, 0, 0, 2.0, 0, 0, 255, false},      {"noisy", 5, -15, 0, 0, 30, 0, 255, false},
      {"lowContrast", 5, 5, 0, 0.8, 4, 90, 150, false}, {"inverted", 6, 0, 0, 0, 0, 0, 255, true},
      {"small", 3, 0, 0, 0, 0, 0, 255, false},          {"hard", 5, 45, 0.15, 1.0, 10, 50, 200, false},
  };
  return renderings;
}

// A textured, uneven background so that detectors have something to reject.
inline cv::Mat Scene(cv::RNG& rng) {
  cv::Mat scene(480, 640, CV_8UC1);
  for (int y = 0; y < scene.rows; ++y)
    for (int x = 0; x < scene.cols; ++x)
      scene.at<uchar>(y, x) = cv::saturate_cast<uchar>(150 + x / 8 - y / 10);
  for (int i = 0; i < 12; ++i) {
    const cv::Point a(rng.uniform(0, 640), rng.uniform(0, 480));
    const cv::Point b(a.x + rng.uniform(-120, 120), a.y + rng.uniform(-90, 90));
    cv::rectangle(scene, a, b, cv::Scalar(rng.uniform(60, 230)), cv::FILLED);
  }
  cv::Mat grain(scene.size(), CV_8SC1);
  rng.fill(grain, cv::RNG::NORMAL, 0, 6);
  cv::add(scene, grain, scene, cv::noArray(), CV_8U);
  return scene;
}

// The symbol (one pixel per module, quiet zone of 4) mapped into a 640x480
// three-channel scene. `corners` receives where the code's own corners landed:
// top-left, top-right, bottom-right, bottom-left of the symbol.
inline cv::Mat Render(const cv::Mat& symbol, const Rendering& r, uint64_t seed,
                      std::vector<cv::Point2f>* corners = nullptr) {
  cv::RNG rng(seed);
  cv::Mat scene = Scene(rng);
  const double side = symbol.cols * r.modulePx;
  const cv::Point2f centre(320.0f + static_cast<float>(rng.uniform(-60, 60)),
                           240.0f + static_cast<float>(rng.uniform(-30, 30)));
  const double top = side * (1.0 - r.tilt);
  const std::vector<cv::Point2f> square = {{static_cast<float>(-top / 2), static_cast<float>(-side / 2)},
                                           {static_cast<float>(top / 2), static_cast<float>(-side / 2)},
                                           {static_cast<float>(side / 2), static_cast<float>(side / 2)},
                                           {static_cast<float>(-side / 2), static_cast<float>(side / 2)}};
  const double a = -r.angle * CV_PI / 180.0;
  std::vector<cv::Point2f> target;
  for (const auto& p : square) {
    target.emplace_back(centre.x + static_cast<float>(p.x * std::cos(a) - p.y * std::sin(a)),
                        centre.y + static_cast<float>(p.x * std::sin(a) + p.y * std::cos(a)));
  }
  const float w = static_cast<float>(symbol.cols), h = static_cast<float>(symbol.rows);
  const std::vector<cv::Point2f> source = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const cv::Mat mapping = cv::getPerspectiveTransform(source, target);
  cv::warpPerspective(symbol, scene, mapping, scene.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
  if (corners != nullptr) {
    const std::vector<cv::Point2f> code = {{4, 4}, {w - 4, 4}, {w - 4, h - 4}, {4, h - 4}};
    cv::perspectiveTransform(code, *corners, mapping);
  }
  if (r.blurSigma > 0) cv::GaussianBlur(scene, scene, cv::Size(), r.blurSigma);
  scene.convertTo(scene, CV_8U, (r.light - r.dark) / 255.0, r.dark);
  if (r.noiseSigma > 0) {
    cv::Mat noise(scene.size(), CV_16SC1);
    rng.fill(noise, cv::RNG::NORMAL, 0, r.noiseSigma);
    cv::add(scene, noise, scene, cv::noArray(), CV_8U);
  }
  if (r.inverted) cv::bitwise_not(scene, scene);
  cv::Mat colour;
  cv::cvtColor(scene, colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// A 640x480 frame without a code, like the corpus backgrounds: many sharp
// edged shapes, a hard case for finder pattern searches.
inline cv::Mat ClutteredFrame(uint64_t seed = 7) {
  cv::RNG rng(seed);
  cv::Mat colour;
  cv::cvtColor(Scene(rng), colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// A 640x480 frame without a code, closer to a camera picture: shading, a few
// soft shapes and sensor noise.
inline cv::Mat PlainFrame(uint64_t seed = 3) {
  cv::RNG rng(seed);
  cv::Mat scene(480, 640, CV_8UC1);
  for (int y = 0; y < scene.rows; ++y)
    for (int x = 0; x < scene.cols; ++x)
      scene.at<uchar>(y, x) = cv::saturate_cast<uchar>(150 + x / 8 - y / 10);
  for (int i = 0; i < 8; ++i) {
    cv::ellipse(scene, cv::Point(rng.uniform(0, 640), rng.uniform(0, 480)),
                cv::Size(rng.uniform(20, 120), rng.uniform(20, 90)), rng.uniform(0, 180), 0, 360,
                cv::Scalar(rng.uniform(40, 220)), cv::FILLED, cv::LINE_AA);
  }
  cv::GaussianBlur(scene, scene, cv::Size(), 1.0);
  cv::Mat noise(scene.size(), CV_16SC1);
  rng.fill(noise, cv::RNG::NORMAL, 0, 4);
  cv::add(scene, noise, scene, cv::noArray(), CV_8U);
  cv::Mat colour;
  cv::cvtColor(scene, colour, cv::COLOR_GRAY2BGR);
  return colour;
}

struct CorpusImage {
  std::string name;
  std::string text;  // the UTF-8 text a correct reading yields
  cv::Mat image;
  std::vector<cv::Point2f> corners;  // the code's corners in the image
  int modulePx;
};

// Every payload under every rendering.
inline std::vector<CorpusImage> BuildCorpus() {
  TempDir dir("korvane-qr-");
  struct Symbol {
    std::string name, text;
    cv::Mat modules;
  };
  const std::string latin1 =
      "Gr\xfc\xdf"
      "e aus K\xf6ln, \xe9t\xe9 \xe0 Paris";
  const std::string latin1AsUtf8 =
      "Gr\xc3\xbc\xc3\x9f"
      "e aus K\xc3\xb6ln, \xc3\xa9t\xc3\xa9 \xc3\xa0 Paris";
  const std::string kanjiUtf8 =
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88";
  const std::string kanjiShiftJis = "\x93\xfa\x96\x7b\x8c\xea\x83\x65\x83\x4c\x83\x58\x83\x67";
  const std::vector<Symbol> symbols = {
      {"cvUrl", "https://example.org/korvane?frame=42",
       EncodeWithOpenCv("https://example.org/korvane?frame=42")},
      {"cvLong",
       "Korvane64 reads QR codes from camera frames; this payload is long enough for version 5 or more.",
       EncodeWithOpenCv("Korvane64 reads QR codes from camera frames; this payload is long enough for "
                        "version 5 or more.")},
      {"cvDigits", "31415926535897932384", EncodeWithOpenCv("31415926535897932384")},
      {"qrencodeH", "KORVANE-H-0001", EncodeWithQrencode("KORVANE-H-0001", "-l H", dir)},
      {"qrencodeLatin1", latin1AsUtf8, EncodeWithQrencode(latin1, "--8bit -l M", dir)},
      {"qrencodeKanji", kanjiUtf8, EncodeWithQrencode(kanjiShiftJis, "--kanji -l Q", dir)},
  };
  std::vector<CorpusImage> corpus;
  uint64_t seed = 1;
  for (const auto& r : Renderings()) {
    for (const auto& s : symbols) {
      CorpusImage c{s.name + "/" + r.name, s.text, {}, {}, r.modulePx};
      c.image = Render(s.modules, r, seed++, &c.corners);
      corpus.push_back(std::move(c));
    }
  }
  return corpus;
}

}  // namespace korvane_test
