// The chain of operations the thread and lifetime tests run on one processor:
// every image operation of the table, each step's result copied out of
// processor memory so runs can be compared.
#pragma once

#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "support/image_operations.h"
#include "support/korvane_library.h"
#include "support/qr_decoding.h"

namespace korvane_test {

// Equal up to a one-to-one renaming of colours: the region colours of
// LabelComponents come from the process-wide rand(), so they depend on how
// threads interleave; the regions, boxes, dots and numbers do not.
inline bool SameUpToColours(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type() || a.type() != CV_8UC3) return false;
  std::map<uint32_t, uint32_t> forward, backward;
  auto key = [](const cv::Vec3b& v) { return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16; };
  for (int y = 0; y < a.rows; ++y) {
    for (int x = 0; x < a.cols; ++x) {
      const uint32_t ka = key(a.at<cv::Vec3b>(y, x)), kb = key(b.at<cv::Vec3b>(y, x));
      if (forward.emplace(ka, kb).first->second != kb || backward.emplace(kb, ka).first->second != ka)
        return false;
    }
  }
  return true;
}

struct ChainStep {
  std::string name;
  // Runs the step on `input` through the table and returns a copy of the result.
  std::function<cv::Mat(const KorvaneTable&, const cv::Mat& input)> run;
  std::function<bool(const cv::Mat&, const cv::Mat&)> same = SameImage;
};

// A small clean QR code in a colour picture: 3 px per module, a white margin.
inline cv::Mat SmallCodePicture(const std::string& text) {
  cv::Mat symbol;
  cv::QRCodeEncoder::create()->encode(text, symbol);
  cv::Mat scaled, padded, colour;
  cv::resize(symbol, scaled, cv::Size(), 3, 3, cv::INTER_NEAREST);
  cv::copyMakeBorder(scaled, padded, 12, 12, 12, 12, cv::BORDER_CONSTANT, cv::Scalar(255));
  cv::cvtColor(padded, colour, cv::COLOR_GRAY2BGR);
  return colour;
}

// DetectQrCode on a small code of `text` with outline and text drawn: the
// annotated picture, or an empty image when the text did not come back. A build
// that cannot decode must return 0 instead, with the copy unchanged.
inline cv::Mat DetectAndDraw(const KorvaneTable& t, const cv::Mat& picture, const std::string& text) {
  ImageInfo info = Describe(picture);
  QrCodeResult result{};
  result.drawOutline = 1;
  result.outlineThickness = 2;
  result.drawText = 1;
  result.textScale = 0.5;
  result.outlineColor[0] = 255;
  result.textColor[2] = 255;
  OperationArguments arguments;
  arguments.qrResult = &result;
  const bool found = ImageOperationAt(KORVANE_SLOT_DETECT_QR_CODE).Run(t, &info, arguments);
  if (!kLibraryDecodesQr) return found ? cv::Mat() : View(info).clone();
  if (!found || std::string(result.text, static_cast<size_t>(result.textLength)) != text) return cv::Mat();
  return View(info).clone();
}

// What a step runs on, made from the colour scene through the table itself,
// as a host pipeline would: the colour scene, its gray image, or a binary image.
enum class Feed { kColour, kGray, kBinary };

inline Feed FeedFor(KorvaneSlot slot) {
  switch (slot) {
    case KORVANE_SLOT_THRESHOLD_OTSU:
    case KORVANE_SLOT_THRESHOLD_FIXED:
      return Feed::kGray;
    case KORVANE_SLOT_LABEL_COMPONENTS:
      return Feed::kBinary;
    default:
      return Feed::kColour;
  }
}

// Steps named so run the QR code reader, each on a picture of its own.
inline bool IsQrStep(const ChainStep& step) { return step.name.rfind("DetectQrCode", 0) == 0; }

// Every image operation of the table: the basic operations, the component
// picture and the range mask once each, and the QR code reader twice: on two
// codes whose texts differ in length, so the second reading must free the
// first one's text and corner buffers and allocate new ones, and the processor
// is left holding the second's.
inline std::vector<ChainStep> ImageChain() {
  std::vector<ChainStep> chain;
  for (const ImageOperation& op : ImageOperations()) {
    if (op.slot == KORVANE_SLOT_DETECT_QR_CODE) continue;
    const Feed feed = FeedFor(op.slot);
    chain.push_back({op.name, [&op, feed](const KorvaneTable& t, const cv::Mat& colour) {
                       ImageInfo info = Describe(colour);
                       if (feed != Feed::kColour) t.ToGray(t.processor, &info);
                       if (feed == Feed::kBinary) t.ThresholdFixed(t.processor, &info, 120);
                       op.Run(t, &info);
                       return View(info).clone();
                     }});
    if (op.slot == KORVANE_SLOT_LABEL_COMPONENTS) chain.back().same = SameUpToColours;
  }
  for (const std::string text :
       {"korvane robustness", "korvane robustness: a second code, with a longer text"}) {
    const cv::Mat picture = SmallCodePicture(text);
    chain.push_back(
        {"DetectQrCode(" + std::to_string(text.size()) + " bytes)",
         [picture, text](const KorvaneTable& t, const cv::Mat&) { return DetectAndDraw(t, picture, text); }});
  }
  return chain;
}

// A deterministic colour picture per seed: blobs on a gradient, so every
// operation has edges and regions to work on.
inline cv::Mat MakeScene(int seed, cv::Size size = {160, 120}) {
  cv::Mat m(size, CV_8UC3);
  cv::RNG rng(static_cast<uint64_t>(seed) * 7919 + 1);
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  for (int i = 0; i < 6; ++i) {
    const cv::Point centre(rng.uniform(0, size.width), rng.uniform(0, size.height));
    const cv::Scalar colour(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
    cv::circle(m, centre, rng.uniform(5, 25), colour, cv::FILLED);
  }
  return m;
}

}  // namespace korvane_test
