// Hard QR fixtures, one family per way that real pictures defeat readers: no
// quiet zone or a code cut at the edge, small images, a broken finder ring, a
// logo over the centre, glare and shadow, a small code in a large frame, moiré
// from a monitor and perspective with blur. All made here with OpenCV's encoder
// and drawing calls, each with a text of its own. Header-only so that the
// benchmarks share it.
#pragma once

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "qr/qr_corpus.h"

namespace korvane_test {

struct HardFixture {
  std::string name;  // family/variant
  std::string text;
  cv::Mat image;  // three channels
};

// One module per pixel, 0 dark and 255 light, without any quiet zone.
inline cv::Mat BareSymbol(const std::string& text, cv::QRCodeEncoder::CorrectionLevel level) {
  cv::QRCodeEncoder::Params params;
  params.correction_level = level;
  cv::Mat symbol;
  cv::QRCodeEncoder::create(params)->encode(text, symbol);
  if (symbol.empty()) throw std::runtime_error("QRCodeEncoder made nothing");
  // The encoder leaves a border of 2 modules.
  return symbol(cv::Rect(2, 2, symbol.cols - 4, symbol.rows - 4)).clone();
}

inline cv::Mat Scaled(const cv::Mat& symbol, double modulePx) {
  cv::Mat big;
  cv::resize(symbol, big, cv::Size(), modulePx, modulePx, cv::INTER_NEAREST);
  return big;
}

inline cv::Mat Bgr(const cv::Mat& gray) {
  cv::Mat colour;
  cv::cvtColor(gray, colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// `symbol` scaled to `modulePx` and pasted with its top-left at `at` into a
// mid-gray, shaded scene of `size`; parts outside the scene are cut off.
inline cv::Mat Pasted(const cv::Mat& symbol, double modulePx, cv::Size size, cv::Point at, uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat scene(size, CV_8UC1);
  for (int y = 0; y < scene.rows; ++y)
    for (int x = 0; x < scene.cols; ++x)
      scene.at<uchar>(y, x) = cv::saturate_cast<uchar>(110 + 60 * x / size.width - 30 * y / size.height);
  const cv::Mat code = Scaled(symbol, modulePx);
  const cv::Rect target = cv::Rect(at, code.size()) & cv::Rect(cv::Point(), size);
  code(cv::Rect(target.tl() - at, target.size())).copyTo(scene(target));
  cv::Mat noise(scene.size(), CV_16SC1);
  rng.fill(noise, cv::RNG::NORMAL, 0, 3);
  cv::add(scene, noise, scene, cv::noArray(), CV_8U);
  return scene;
}

// Makes light the top edge of the outer ring of the finder pattern whose corner
// is module (`row`, `col`), from `fromModule` to `toModule` along it.
inline void BreakFinderRing(cv::Mat& symbol, int row, int col, int fromModule, int toModule) {
  for (int x = col + fromModule; x < col + toModule; ++x) symbol.at<uchar>(row, x) = 255;
}

// Monitor-like sampling: the picture shown on pixels with dark gaps between
// them and between their colour stripes, photographed at a scale that does not
// divide the pixel pitch.
inline cv::Mat OnMonitor(const cv::Mat& gray, int pitch, double photoScale, double angle) {
  cv::Mat shown = Scaled(gray, pitch);
  cv::Mat colour(shown.size(), CV_8UC3);
  for (int y = 0; y < shown.rows; ++y) {
    for (int x = 0; x < shown.cols; ++x) {
      const uchar v = shown.at<uchar>(y, x);
      const int sub = (x % pitch) * 3 / pitch;  // the stripe: blue, green or red
      const bool gap = y % pitch == pitch - 1;
      cv::Vec3b pixel(0, 0, 0);
      if (!gap) pixel[sub] = v;
      colour.at<cv::Vec3b>(y, x) = pixel;
    }
  }
  const cv::Size size(cvRound(colour.cols * photoScale), cvRound(colour.rows * photoScale));
  cv::Mat turn =
      cv::getRotationMatrix2D(cv::Point2f(colour.cols / 2.0f, colour.rows / 2.0f), angle, photoScale);
  // The shown picture's centre onto the photo's centre.
  turn.at<double>(0, 2) += (size.width - colour.cols) / 2.0;
  turn.at<double>(1, 2) += (size.height - colour.rows) / 2.0;
  cv::Mat photo;
  cv::warpAffine(colour, photo, turn, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(20, 20, 20));
  return photo;
}

inline std::vector<HardFixture> HardFixtures() {
  using Level = cv::QRCodeEncoder::CorrectionLevel;
  std::vector<HardFixture> fixtures;
  const auto add = [&](const std::string& name, const std::string& text, const cv::Mat& image) {
    fixtures.push_back({name, text, image.channels() == 1 ? Bgr(image) : image});
  };

  // No quiet zone: the picture is the symbol alone, edge to edge.
  {
    const std::string text = "hard/noQuietZone/edgeToEdge";
    add("noQuietZone/edgeToEdge", text, Scaled(BareSymbol(text, Level::CORRECT_LEVEL_M), 8));
  }
  // Cut at the edge: the code touches the frame's left and top edges.
  {
    const std::string text = "hard/cutAtEdge/topLeft";
    add("cutAtEdge/topLeft", text,
        Pasted(BareSymbol(text, Level::CORRECT_LEVEL_M), 6, cv::Size(640, 480), cv::Point(0, 0), 1));
    const std::string right = "hard/cutAtEdge/right";
    const cv::Mat symbol = BareSymbol(right, Level::CORRECT_LEVEL_M);
    add("cutAtEdge/right", right,
        Pasted(symbol, 5, cv::Size(640, 480), cv::Point(640 - symbol.cols * 5, 150), 2));
  }
  // Small images: a thumbnail of a few pixels per module with a thin margin.
  {
    const std::string text = "hard/small/2px";
    cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_M);
    cv::copyMakeBorder(symbol, symbol, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(255));
    add("small/2pxThumbnail", text, Scaled(symbol, 2));
    const std::string bare = "hard/small/noMargin";
    add("small/noMargin", bare, Scaled(BareSymbol(bare, Level::CORRECT_LEVEL_L), 3));
    const std::string blurred = "hard/small/blurred";
    cv::Mat soft = EncodeWithOpenCv(blurred);
    cv::resize(soft, soft, cv::Size(), 2.5, 2.5, cv::INTER_AREA);
    cv::GaussianBlur(soft, soft, cv::Size(), 0.9);
    add("small/blurredThumbnail", blurred, soft);
  }
  // Faint thumbnails of 2 and 3 px per module, 12 to 20 gray levels, light
  // on dark or grainy: too faint for finder patterns to show, read only
  // stretched to the full range, as the negative, or at half size.
  {
    const auto faint = [](const std::string& text, int modulePx, int levels, double noise, bool negative) {
      cv::Mat thumbnail = Scaled(EncodeWithOpenCv(text), modulePx);
      thumbnail.convertTo(thumbnail, CV_8U, levels / 255.0, 110);
      if (noise > 0) {
        cv::Mat grain(thumbnail.size(), CV_16SC1);
        cv::RNG(5).fill(grain, cv::RNG::NORMAL, 0, noise);
        cv::add(thumbnail, grain, thumbnail, cv::noArray(), CV_8U);
      }
      if (negative) cv::bitwise_not(thumbnail, thumbnail);
      return thumbnail;
    };
    add("small/faintNegative", "hard/small/faintNegative", faint("hard/small/faintNegative", 3, 12, 0, true));
    add("small/grainyNegative", "hard/small/grainy-", faint("hard/small/grainy-", 2, 20, 6, true));
    add("small/grainyHalfSize", "hard/small/grainyHalf", faint("hard/small/grainyHalf", 3, 20, 6, false));
  }
  // A broken finder ring: part of one corner's outer ring lost (a scratch).
  {
    const std::string text = "hard/brokenFinder/topLeft";
    cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_H);
    BreakFinderRing(symbol, 0, 0, 3, 5);
    cv::copyMakeBorder(symbol, symbol, 4, 4, 4, 4, cv::BORDER_CONSTANT, cv::Scalar(255));
    add("brokenFinder/topLeft", text, Render(symbol, Renderings()[0], 21));
  }
  // A logo over the centre, as marketing codes carry them.
  {
    const std::string text = "https://example.org/hard/logo-over-the-centre";
    cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_H);
    const int side = symbol.cols * 3 / 10;
    const cv::Rect logo((symbol.cols - side) / 2, (symbol.rows - side) / 2, side, side);
    symbol(logo).setTo(255);
    cv::copyMakeBorder(symbol, symbol, 4, 4, 4, 4, cv::BORDER_CONSTANT, cv::Scalar(255));
    add("logo/centre", text, Render(symbol, Renderings()[0], 22));
  }
  // Glare and shadow: a saturated highlight over one part, a dark shade over another.
  {
    const std::string text = "hard/glareAndShadow";
    cv::Mat symbol = EncodeWithOpenCv(text);
    cv::Mat gray;
    cv::cvtColor(Render(symbol, Renderings()[0], 23), gray, cv::COLOR_BGR2GRAY);
    cv::Mat light(gray.size(), CV_32FC1, cv::Scalar(0));
    cv::circle(light, cv::Point(gray.cols / 2 + 50, gray.rows / 2 + 30), 45, cv::Scalar(170), cv::FILLED);
    cv::GaussianBlur(light, light, cv::Size(), 20);
    cv::Mat shade(gray.size(), CV_32FC1, cv::Scalar(1));
    for (int x = 0; x < gray.cols; ++x) {
      const float f = x < gray.cols / 2 ? 0.45f + 0.55f * x / (gray.cols / 2.0f) : 1.0f;
      shade.col(x).setTo(f);
    }
    cv::Mat g;
    gray.convertTo(g, CV_32FC1);
    g = g.mul(shade) + light;
    g.convertTo(gray, CV_8UC1);
    add("glareAndShadow/halfShaded", text, gray);
  }
  // A small code in a large frame: 2 px per module in a 12-megapixel photo.
  {
    const std::string text = "hard/smallInLarge/12MP";
    cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_M);
    cv::copyMakeBorder(symbol, symbol, 4, 4, 4, 4, cv::BORDER_CONSTANT, cv::Scalar(255));
    add("smallInLarge/12MP", text, Pasted(symbol, 2.5, cv::Size(4032, 3024), cv::Point(2600, 1900), 24));
    const std::string hd = "hard/smallInLarge/1080p";
    cv::Mat hdSymbol = BareSymbol(hd, Level::CORRECT_LEVEL_M);
    cv::copyMakeBorder(hdSymbol, hdSymbol, 4, 4, 4, 4, cv::BORDER_CONSTANT, cv::Scalar(255));
    add("smallInLarge/1080p", hd, Pasted(hdSymbol, 1.6, cv::Size(1920, 1080), cv::Point(300, 700), 25));
  }
  // Moiré: the code on a monitor, photographed at an odd scale and a slight turn.
  {
    const std::string text = "hard/moire/monitor";
    cv::Mat page = EncodeWithOpenCv(text);
    cv::copyMakeBorder(page, page, 6, 6, 6, 6, cv::BORDER_CONSTANT, cv::Scalar(255));
    const cv::Mat shown = Scaled(page, 4);
    add("moire/monitor", text, OnMonitor(shown, 4, 0.55, 3));
  }
  // Finder patterns drawn with a small centre, as some generators style them
  // (a dark square of 2 modules in a light 3-module field), on a dark surround.
  {
    const std::string text = "hard/styledFinder/smallCentres";
    cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_H);
    cv::copyMakeBorder(symbol, symbol, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(255));
    constexpr int kModule = 10;
    cv::Mat code = Scaled(symbol, kModule);
    for (const cv::Point f :
         {cv::Point(2, 2), cv::Point(symbol.cols - 9, 2), cv::Point(2, symbol.rows - 9)}) {
      cv::rectangle(code, cv::Rect((f.x + 2) * kModule, (f.y + 2) * kModule, 3 * kModule, 3 * kModule),
                    cv::Scalar(255), cv::FILLED);
      cv::rectangle(code,
                    cv::Rect((f.x + 2) * kModule + kModule / 2, (f.y + 2) * kModule + kModule / 2,
                             2 * kModule, 2 * kModule),
                    cv::Scalar(0), cv::FILLED);
    }
    cv::copyMakeBorder(code, code, 40, 40, 40, 40, cv::BORDER_CONSTANT, cv::Scalar(50));
    cv::GaussianBlur(code, code, cv::Size(), 2.5);
    add("styledFinder/smallCentres", text, code);
  }
  // A print whose dark modules stand apart, with white gaps between them that
  // break the finder rings.
  {
    const std::string text = "hard/printGaps/whiteGaps";
    const cv::Mat symbol = BareSymbol(text, Level::CORRECT_LEVEL_M);
    constexpr int kModule = 8, kGap = 2;
    cv::Mat print((symbol.rows + 8) * kModule, (symbol.cols + 8) * kModule, CV_8UC1, cv::Scalar(235));
    for (int y = 0; y < symbol.rows; ++y)
      for (int x = 0; x < symbol.cols; ++x)
        if (symbol.at<uchar>(y, x) == 0)
          cv::rectangle(print,
                        cv::Rect((x + 4) * kModule + kGap, (y + 4) * kModule + kGap, kModule - 2 * kGap,
                                 kModule - 2 * kGap),
                        cv::Scalar(30), cv::FILLED);
    cv::GaussianBlur(print, print, cv::Size(), 0.7);
    add("printGaps/whiteGaps", text, print);
  }
  // A picture blended into the modules, as decorated codes carry one.
  {
    const std::string text = "hard/blendedPicture";
    const cv::Mat code = Scaled(EncodeWithOpenCv(text), 8);
    cv::Mat picture;
    cv::cvtColor(ClutteredFrame(11), picture, cv::COLOR_BGR2GRAY);
    cv::resize(picture, picture, code.size());
    cv::Mat blended;
    cv::addWeighted(code, 0.2, picture, 0.8, 0, blended);
    add("blendedPicture/80percent", text, blended);
  }
  // Perspective and blur together.
  {
    const std::string text = "hard/perspectiveAndBlur";
    const Rendering steep{"steep", 6, 20, 0.35, 1.5, 3, 30, 220, false};
    add("perspectiveAndBlur/steep", text, Render(EncodeWithOpenCv(text), steep, 26));
  }
  return fixtures;
}

}  // namespace korvane_test
