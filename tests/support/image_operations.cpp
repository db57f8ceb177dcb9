/*
 * Builds one list that pairs each image operation's call through the function table with the
 * direct OpenCV call giving the expected result, where there is one. Small adapters bring table
 * entries with different parameters to one signature, taking extra values from OperationArguments.
 * The list is made on first use and then shared, and lookups by slot return references into it.
 * MaskBound serves the direct masking call, turning the host's byte order into OpenCV's channel
 * order.
 */
#include "support/image_operations.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace korvane_test {
namespace {

// A TableCall for an entry that takes only the image.
template <KorvaneImageOpFn KorvaneTable::*entry>
bool ImageOnly(const KorvaneTable& t, ImageInfo* image, const OperationArguments&) {
  (t.*entry)(t.processor, image);
  // The entry gives no verdict to pass on, so true stands for a call that returned.
  return true;
}

bool ThresholdFixedCall(const KorvaneTable& t, ImageInfo* image, const OperationArguments& a) {
  t.ThresholdFixed(t.processor, image, a.level);
  return true;
}

bool MaskInRangeCall(const KorvaneTable& t, ImageInfo* image, const OperationArguments& a) {
  t.MaskInRange(t.processor, image, a.lower, a.upper);
  return true;
}

bool DetectQrCodeCall(const KorvaneTable& t, ImageInfo* image, const OperationArguments& a) {
  // The zeroed record lives only for this call, so a caller that wants to read the QR result must
  // supply its own qrResult.
  QrCodeResult noDrawing{};
  return t.DetectQrCode(t.processor, image, a.qrResult != nullptr ? a.qrResult : &noDrawing);
}

// MaskBound fills three values and cv::Scalar leaves the fourth at 0, so comparing four channels
// would reject every pixel whose fourth value is not 0.
void MaskInRangeDirect(const cv::Mat& s, cv::Mat& d, const OperationArguments& a) {
  if (s.channels() == 4) {
    // The fourth channel is dropped before the comparison.
    cv::Mat firstThree;
    cv::cvtColor(s, firstThree, cv::COLOR_BGRA2BGR);
    cv::inRange(firstThree, MaskBound(a.lower, 3), MaskBound(a.upper, 3), d);
  } else {
    cv::inRange(s, MaskBound(a.lower, s.channels()), MaskBound(a.upper, s.channels()), d);
  }
}

std::vector<ImageOperation> MakeOperations() {
  using A = const OperationArguments&;
  // An empty kernel makes cv::dilate and cv::erode use a 3x3 rectangle. COLOR_BGR2GRAY also takes
  // four channels and ignores the last, so ToGray needs no separate case for them.
  return {
      {"FlipVertical",
       KORVANE_SLOT_FLIP_VERTICAL,
       ImageOnly<&KorvaneTable::FlipVertical>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::flip(s, d, 0); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"FlipHorizontal",
       KORVANE_SLOT_FLIP_HORIZONTAL,
       ImageOnly<&KorvaneTable::FlipHorizontal>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::flip(s, d, 1); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC3}},
      {"Invert",
       KORVANE_SLOT_INVERT,
       ImageOnly<&KorvaneTable::Invert>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::bitwise_not(s, d); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"Dilate",
       KORVANE_SLOT_DILATE,
       ImageOnly<&KorvaneTable::Dilate>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::dilate(s, d, cv::Mat()); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_16UC1}},
      {"Erode",
       KORVANE_SLOT_ERODE,
       ImageOnly<&KorvaneTable::Erode>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::erode(s, d, cv::Mat()); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC1}},
      {"ToGray",
       KORVANE_SLOT_TO_GRAY,
       ImageOnly<&KorvaneTable::ToGray>,
       [](const cv::Mat& s, cv::Mat& d, A) { cv::cvtColor(s, d, cv::COLOR_BGR2GRAY); },
       {CV_8UC3, CV_8UC4, CV_16UC3, CV_32FC3}},
      {"ThresholdOtsu",
       KORVANE_SLOT_THRESHOLD_OTSU,
       ImageOnly<&KorvaneTable::ThresholdOtsu>,
       [](const cv::Mat& s, cv::Mat& d, A) {
         // With THRESH_OTSU the level is computed from the image's histogram and the 0 passed here
         // is ignored.
         cv::threshold(s, d, 0, 255, cv::THRESH_OTSU | cv::THRESH_BINARY);
       },
       {CV_8UC1}},
      {"ThresholdFixed",
       KORVANE_SLOT_THRESHOLD_FIXED,
       ThresholdFixedCall,
       [](const cv::Mat& s, cv::Mat& d, A a) { cv::threshold(s, d, a.level, 255, cv::THRESH_BINARY); },
       {CV_8UC1, CV_8UC3, CV_8UC4, CV_32FC1}},
      {"LabelComponents",
       KORVANE_SLOT_LABEL_COMPONENTS,
       ImageOnly<&KorvaneTable::LabelComponents>,
       nullptr,
       {CV_8UC1}},
      {"MaskInRange",
       KORVANE_SLOT_MASK_IN_RANGE,
       MaskInRangeCall,
       MaskInRangeDirect,
       {CV_8UC1, CV_8UC3, CV_8UC4}},
      {"DetectQrCode", KORVANE_SLOT_DETECT_QR_CODE, DetectQrCodeCall, nullptr, {CV_8UC3, CV_8UC1, CV_8UC4}},
  };
}

}  // namespace

bool ImageOperation::Accepts(int type) const {
  // Compares the whole OpenCV type, depth and channels together: accepting CV_8UC3 says nothing
  // about CV_8UC1 or CV_16UC3.
  return std::find(acceptedTypes.begin(), acceptedTypes.end(), type) != acceptedTypes.end();
}

const std::vector<ImageOperation>& ImageOperations() {
  // Never changed after it is built, so references to its elements stay valid until the program
  // ends.
  static const std::vector<ImageOperation> operations = MakeOperations();
  return operations;
}

const ImageOperation& ImageOperationAt(KorvaneSlot slot) {
  for (const ImageOperation& operation : ImageOperations()) {
    if (operation.slot == slot) return operation;
  }
  throw std::out_of_range("table slot " + std::to_string(slot) + " is not an image operation");
}

cv::Scalar MaskBound(const uint8_t* bytes, int channels) {
  // The default lower bound {20, 40, 60} becomes (60, 40, 20) for three channels and plain 20 for
  // one. A single channel reads just the first byte; otherwise three bytes must be readable.
  return channels == 1 ? cv::Scalar(bytes[0]) : cv::Scalar(bytes[2], bytes[1], bytes[0]);
}

std::string TypeName(int type) {
  const std::string name = cv::typeToString(type);
  // rfind from position 0 can match only at the very start, so "CV_8UC3" gives "8UC3" and a name
  // without the prefix comes back whole.
  return name.rfind("CV_", 0) == 0 ? name.substr(3) : name;
}

}  // namespace korvane_test
