// The image operations of the function table, listed once for the tests and
// the benchmarks: each one's name and slot, how it is called through the
// table, the OpenCV call that gives the result it must produce, and input
// types it takes. Tables of cases pick operations by slot, never by position.
#pragma once

#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "korvane64.h"

namespace korvane_test {

// The arguments beyond the image, each with the value the table uses unless
// a caller gives its own.
struct OperationArguments {
  int32_t level = 100;                   // ThresholdFixed
  const uint8_t* lower = kDefaultLower;  // MaskInRange, red, green, blue
  const uint8_t* upper = kDefaultUpper;  // MaskInRange
  QrCodeResult* qrResult = nullptr;      // DetectQrCode; null: a record that asks for no drawing

  static constexpr uint8_t kDefaultLower[3] = {20, 40, 60};
  static constexpr uint8_t kDefaultUpper[3] = {200, 180, 160};
};

// Calls the entry; answers the entry's bool (DetectQrCode) or true.
using TableCall = std::function<bool(const KorvaneTable&, ImageInfo*, const OperationArguments&)>;
// The same operation made directly with OpenCV into `result`.
using DirectCall = std::function<void(const cv::Mat& source, cv::Mat& result, const OperationArguments&)>;

struct ImageOperation {
  const char* name;
  KorvaneSlot slot;
  TableCall viaTable;
  // Empty where no OpenCV call gives the result: LabelComponents draws its
  // colours from rand(), DetectQrCode reads and annotates codes.
  DirectCall direct;
  // Types the operation takes, the most usual first.
  std::vector<int> acceptedTypes;

  bool Accepts(int type) const;
  // One of the eight basic operations (FlipVertical to ThresholdFixed).
  bool IsBasic() const { return slot >= KORVANE_SLOT_FLIP_VERTICAL && slot <= KORVANE_SLOT_THRESHOLD_FIXED; }
  bool Run(const KorvaneTable& table, ImageInfo* image, const OperationArguments& arguments = {}) const {
    return viaTable(table, image, arguments);
  }
};

// Every image operation, in slot order.
const std::vector<ImageOperation>& ImageOperations();
// The operation of a slot; throws std::out_of_range for a slot that is not an
// image operation.
const ImageOperation& ImageOperationAt(KorvaneSlot slot);

// A bound of MaskInRange as the OpenCV value the library makes of it: the
// byte itself for one channel, the three bytes reversed for three or four.
cv::Scalar MaskBound(const uint8_t* bytes, int channels);

// "8UC3", "16UC1", ...: OpenCV's name of an element type without "CV_".
std::string TypeName(int type);

}  // namespace korvane_test
