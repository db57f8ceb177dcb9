// libFuzzer harness over the fast image operations, called as a host calls
// them: the library is dlopened and every operation is reached through the
// table. Every operation runs on a fresh copy of the input's record.
// DetectQrCode and LabelComponents (which draws a box, a dot and a number for
// every region of the input, hundreds on noise) cost tens of times more than
// all of these together; they run in slow_operations_fuzzer.cpp, so that this
// harness gets through thousands of inputs a second.
#include <vector>

#include "operation_harness.h"

namespace {

// Pixel bytes per input: each operation's cost grows with them, while types,
// channels and the edges of width and height are covered at this size already.
constexpr size_t kMaxPixelBytes = 8 * 1024;

// Every image operation of the table but the two slow ones, with the input's
// level and bounds.
std::vector<korvane_fuzz::NamedOperation> FastOperations() {
  std::vector<korvane_fuzz::NamedOperation> fast;
  for (const korvane_test::ImageOperation& op : korvane_test::ImageOperations()) {
    if (op.slot == KORVANE_SLOT_LABEL_COMPONENTS || op.slot == KORVANE_SLOT_DETECT_QR_CODE) continue;
    fast.push_back({op.name,
                    [&op](const KorvaneTable& t, const korvane_fuzz::Input& in, ImageInfo* image,
                          QrCodeResult*) -> const char* {
                      op.Run(t, image, korvane_fuzz::ArgumentsOf(in));
                      return nullptr;
                    }});
  }
  return fast;
}

const std::vector<korvane_fuzz::NamedOperation> kOperations = FastOperations();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvane_fuzz::RunOperations(data, size, kOperations.data(), kOperations.size(), kMaxPixelBytes);
  return 0;
}
