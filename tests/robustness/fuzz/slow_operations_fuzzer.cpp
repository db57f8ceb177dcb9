// libFuzzer harness over the two slow image operations, called as a host
// calls them through the dlopened library's table: DetectQrCode, which runs
// every QR reader of the build on an input without a code (milliseconds), and
// LabelComponents, which draws a box, a dot and a number for every region
// (hundreds on noise). It reads the same inputs as image_operations_fuzzer.cpp
// (DetectQrCode's drawing options come from their QR fields).
// Beyond the common checks: without a decode the QR record is untouched; with
// one, the text and corners it points at are readable.
#include <cstring>
#include <opencv2/core.hpp>

#include "operation_harness.h"

namespace {

// As much as a QR code of the seeds needs (96 x 96, one channel) and more.
constexpr size_t kMaxPixelBytes = 48 * 1024;

using korvane_fuzz::Fail;
using korvane_fuzz::Input;

const char* LabelComponents(const KorvaneTable& t, const Input&, ImageInfo* image, QrCodeResult*) {
  t.LabelComponents(t.processor, image);
  return nullptr;
}

const char* DetectQrCode(const KorvaneTable& t, const Input&, ImageInfo* image, QrCodeResult* result) {
  const QrCodeResult before = *result;
  const bool decoded = t.DetectQrCode(t.processor, image, result);
  if (!decoded) {
    if (std::memcmp(&before, result, sizeof before) != 0)
      Fail("QR result written without a code", "DetectQrCode");
    return nullptr;
  }
  if (result->textLength <= 0 || result->text == nullptr)
    Fail("empty text reported as decoded", "DetectQrCode");
  ImageInfo text{};
  text.type = CV_8UC1;
  text.width = result->textLength;
  text.height = 1;
  text.data = const_cast<char*>(result->text);
  korvane_fuzz::ReadResult(text, "DetectQrCode text");
  for (int k = 0; k < result->pointCount; ++k) (void)(result->pointsX[k] + result->pointsY[k]);
  return " (decoded, drawn)";
}

const korvane_fuzz::NamedOperation kOperations[] = {
    {"LabelComponents", LabelComponents},
    {"DetectQrCode", DetectQrCode},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvane_fuzz::RunOperations(data, size, kOperations, sizeof kOperations / sizeof kOperations[0],
                              kMaxPixelBytes);
  return 0;
}
