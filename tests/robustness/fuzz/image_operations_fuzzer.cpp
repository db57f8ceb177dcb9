// libFuzzer harness over the image operations, called as a host calls them:
// the library is dlopened and every operation is reached through the table.
//
// From the input: an element type, width, height and channels field, the
// bounds of MaskInRange, the level of ThresholdFixed, the QR drawing options,
// then pixel bytes. Every image operation runs on a fresh copy of the record.
// Allowed outcomes: a normal return (the result it describes is readable), or
// cv::Exception / std::bad_alloc reaching the caller with the record unchanged.
// The host's pixels never change (they are read-only pages while the library
// runs) and are never read past their end (a guard page follows them).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <opencv2/core.hpp>
#include <vector>

#include "guarded_buffer.h"
#include "support/korvane_library.h"

namespace {

// Small enough that one input runs in well under a millisecond or so.
constexpr int kMaxSide = 96;
constexpr size_t kMaxBytes = 48 * 1024;

[[noreturn]] void Fail(const char* what, const char* op) {
  std::fprintf(stderr, "korvane fuzz: %s in %s\n", what, op);
  std::abort();
}

// Touches every byte a normal return describes; ASan faults on a bad pointer.
void ReadResult(const ImageInfo& info, const char* op) {
  if (info.width < 0 || info.height < 0) Fail("negative result size", op);
  const size_t bytes = static_cast<size_t>(info.width) * static_cast<size_t>(info.height) *
                       static_cast<size_t>(CV_ELEM_SIZE(info.type));
  if (bytes == 0) return;
  if (info.data == nullptr) Fail("null result data", op);
  const volatile uint8_t* p = static_cast<const uint8_t*>(info.data);
  unsigned sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += p[i];
  (void)sum;
}

struct Input {
  ImageInfo record;
  uint8_t lower[3];
  uint8_t upper[3];
  int32_t level;
  QrCodeResult qr;
};

// Set by the DetectQrCode step for the trace.
bool qrDecoded = false;

using Operation = std::function<void(const KorvaneTable&, const Input&, ImageInfo*, QrCodeResult*)>;

struct NamedOperation {
  const char* name;
  Operation run;
};

const std::vector<NamedOperation>& Operations() {
  static const std::vector<NamedOperation> ops = {
      {"FlipVertical", [](const KorvaneTable& t, const Input&, ImageInfo* i,
                          QrCodeResult*) { t.FlipVertical(t.processor, i); }},
      {"FlipHorizontal", [](const KorvaneTable& t, const Input&, ImageInfo* i,
                            QrCodeResult*) { t.FlipHorizontal(t.processor, i); }},
      {"Invert",
       [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) { t.Invert(t.processor, i); }},
      {"Dilate",
       [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) { t.Dilate(t.processor, i); }},
      {"Erode",
       [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) { t.Erode(t.processor, i); }},
      {"ToGray",
       [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult*) { t.ToGray(t.processor, i); }},
      {"ThresholdOtsu", [](const KorvaneTable& t, const Input&, ImageInfo* i,
                           QrCodeResult*) { t.ThresholdOtsu(t.processor, i); }},
      {"ThresholdFixed", [](const KorvaneTable& t, const Input& in, ImageInfo* i,
                            QrCodeResult*) { t.ThresholdFixed(t.processor, i, in.level); }},
      {"LabelComponents", [](const KorvaneTable& t, const Input&, ImageInfo* i,
                             QrCodeResult*) { t.LabelComponents(t.processor, i); }},
      {"MaskInRange", [](const KorvaneTable& t, const Input& in, ImageInfo* i,
                         QrCodeResult*) { t.MaskInRange(t.processor, i, in.lower, in.upper); }},
      {"DetectQrCode",
       [](const KorvaneTable& t, const Input&, ImageInfo* i, QrCodeResult* r) {
         const QrCodeResult before = *r;
         const bool decoded = t.DetectQrCode(t.processor, i, r);
         qrDecoded = decoded;
         if (!decoded && std::memcmp(&before, r, sizeof before) != 0)
           Fail("QR result written without a code", "DetectQrCode");
         if (decoded) {
           if (r->textLength <= 0 || r->text == nullptr)
             Fail("empty text reported as decoded", "DetectQrCode");
           ImageInfo text{};
           text.type = CV_8UC1;
           text.width = r->textLength;
           text.height = 1;
           text.data = const_cast<char*>(r->text);
           ReadResult(text, "DetectQrCode text");
           for (int k = 0; k < r->pointCount; ++k) (void)(r->pointsX[k] + r->pointsY[k]);
         }
       }},
  };
  return ops;
}

korvane_test::Processor& SharedProcessor() {
  // One processor for the whole run: results left from earlier inputs are
  // part of what is exercised, as in a long-running host.
  static korvane_test::Processor processor;
  return processor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fuzz(data, size);
  Input in{};
  std::memset(&in.record, 0, sizeof in.record);
  in.record.type = fuzz.ConsumeIntegral<int32_t>();
  in.record.channels = fuzz.ConsumeIntegral<int32_t>();
  in.record.width = fuzz.ConsumeIntegralInRange<int32_t>(0, kMaxSide);
  in.record.height = fuzz.ConsumeIntegralInRange<int32_t>(0, kMaxSide);
  in.record.depth = fuzz.ConsumeIntegral<int8_t>();
  in.record.continuous = fuzz.ConsumeIntegral<uint8_t>();
  for (auto& b : in.lower) b = fuzz.ConsumeIntegral<uint8_t>();
  for (auto& b : in.upper) b = fuzz.ConsumeIntegral<uint8_t>();
  in.level = fuzz.ConsumeIntegral<int32_t>();
  std::memset(&in.qr, 0xA5, sizeof in.qr);  // out fields and padding: a pattern to watch
  in.qr.drawOutline = fuzz.ConsumeIntegral<uint8_t>();
  in.qr.outlineThickness = fuzz.ConsumeIntegralInRange<int32_t>(-3, 40);
  in.qr.drawText = fuzz.ConsumeIntegral<uint8_t>();
  in.qr.textScale = fuzz.ConsumeFloatingPointInRange<double>(-4.0, 8.0);
  for (auto& b : in.qr.outlineColor) b = fuzz.ConsumeIntegral<uint8_t>();
  for (auto& b : in.qr.textColor) b = fuzz.ConsumeIntegral<uint8_t>();

  // The buffer has exactly the length the type and size call for.
  const size_t elementSize = CV_ELEM_SIZE(in.record.type);
  const size_t rowBytes = static_cast<size_t>(in.record.width) * elementSize;
  if (rowBytes != 0 && rowBytes * static_cast<size_t>(in.record.height) > kMaxBytes) {
    in.record.height = static_cast<int32_t>(kMaxBytes / rowBytes);
  }
  const size_t bytes = rowBytes * static_cast<size_t>(in.record.height);
  korvane_fuzz::GuardedBuffer pixels(bytes);
  const std::vector<uint8_t> rest = fuzz.ConsumeRemainingBytes<uint8_t>();
  for (size_t i = 0; i < bytes; ++i)
    pixels.data()[i] = rest.empty() ? static_cast<uint8_t>(i) : rest[i % rest.size()];
  in.record.data = pixels.data();
  const std::vector<uint8_t> original(pixels.data(), pixels.data() + bytes);

  // KORVANE_FUZZ_TRACE=1 prints each input's record and each operation's outcome.
  static const bool trace = std::getenv("KORVANE_FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "type %d channels %d size %dx%d bytes %zu\n", in.record.type, in.record.channels,
                 in.record.width, in.record.height, bytes);
  }
  const KorvaneTable& table = *SharedProcessor();
  for (const NamedOperation& op : Operations()) {
    const char* outcome = "returned";
    qrDecoded = false;
    ImageInfo record = in.record;
    QrCodeResult qr = in.qr;
    pixels.Seal();
    try {
      op.run(table, in, &record, &qr);
      pixels.Unseal();
      ReadResult(record, op.name);
    } catch (const cv::Exception&) {
      outcome = "cv::Exception";
      pixels.Unseal();
      if (std::memcmp(&record, &in.record, sizeof record) != 0)
        Fail("record changed by a refused call", op.name);
    } catch (const std::bad_alloc&) {
      outcome = "std::bad_alloc";
      pixels.Unseal();
      if (std::memcmp(&record, &in.record, sizeof record) != 0)
        Fail("record changed by a failed allocation", op.name);
    }
    if (trace) std::fprintf(stderr, "  %s: %s%s\n", op.name, outcome, qrDecoded ? " (decoded, drawn)" : "");
    if (bytes != 0 && std::memcmp(pixels.data(), original.data(), bytes) != 0)
      Fail("host pixels changed", op.name);
  }
  return 0;
}
