// libFuzzer harness over the fast image operations, called as a host calls
// them: the library is dlopened and every operation is reached through the
// table. Every operation runs on a fresh copy of the input's record.
// DetectQrCode and LabelComponents (which draws a box, a dot and a number for
// every region of the input, hundreds on noise) cost tens of times more than
// all of these together; they run in slow_operations_fuzzer.cpp, so that this
// harness gets through thousands of inputs a second.
#include <iterator>

#include "operation_harness.h"

namespace {

// Pixel bytes per input: each operation's cost grows with them, while types,
// channels and the edges of width and height are covered at this size already.
constexpr size_t kMaxPixelBytes = 8 * 1024;

using korvane_fuzz::Input;
using korvane_fuzz::NamedOperation;

const NamedOperation kOperations[] = {
    {"FlipVertical",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.FlipVertical(t.processor, i);
       return nullptr;
     }},
    {"FlipHorizontal",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.FlipHorizontal(t.processor, i);
       return nullptr;
     }},
    {"Invert",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.Invert(t.processor, i);
       return nullptr;
     }},
    {"Dilate",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.Dilate(t.processor, i);
       return nullptr;
     }},
    {"Erode",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.Erode(t.processor, i);
       return nullptr;
     }},
    {"ToGray",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.ToGray(t.processor, i);
       return nullptr;
     }},
    {"ThresholdOtsu",
     [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) -> const char* {
       t.ThresholdOtsu(t.processor, i);
       return nullptr;
     }},
    {"ThresholdFixed",
     [](const KorvaneTable& t, const Input& in, ImageInfo* i, QrCodeResult*) -> const char* {
       t.ThresholdFixed(t.processor, i, in.level);
       return nullptr;
     }},
    {"MaskInRange",
     [](const KorvaneTable& t, const Input& in, ImageInfo* i, QrCodeResult*) -> const char* {
       t.MaskInRange(t.processor, i, in.lower, in.upper);
       return nullptr;
     }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvane_fuzz::RunOperations(data, size, kOperations, std::size(kOperations), kMaxPixelBytes);
  return 0;
}
