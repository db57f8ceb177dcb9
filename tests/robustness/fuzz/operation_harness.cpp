// The input layout: an element type, channels, width and height field, the
// bounds of MaskInRange, the level of ThresholdFixed, the QR drawing options,
// then pixel bytes. The host's pixels are read-only pages while the library
// runs (a write faults at once) and a guard page follows them (so does a read
// past their end), even inside uninstrumented OpenCV code.
#include "operation_harness.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <opencv2/core.hpp>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/korvane_library.h"

namespace korvane_fuzz {
namespace {

constexpr int kMaxSide = 96;

const KorvaneTable& SharedTable() {
  // One processor for the whole run: results left from earlier inputs are
  // part of what is exercised, as in a long-running host.
  static korvane_test::Processor processor = [] {
    // OpenCV's worker threads would spin between the calls, each far too
    // small to split; on one thread the run is also reproducible.
    cv::setNumThreads(0);
    return korvane_test::Processor();
  }();
  return *processor;
}

Input DecodeFields(FuzzedDataProvider& fuzz) {
  Input in{};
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
  return in;
}

// Not instrumented for coverage: a comparison per pixel byte would cost more
// than most operations, and tells the fuzzer nothing about the library.
__attribute__((no_sanitize("coverage"))) void FillPixels(uint8_t* pixels, size_t bytes,
                                                         const std::vector<uint8_t>& rest) {
  if (rest.empty()) {
    for (size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<uint8_t>(i);
    return;
  }
  for (size_t done = 0; done < bytes; done += rest.size())
    std::memcpy(pixels + done, rest.data(), std::min(rest.size(), bytes - done));
}

// Reads word by word into a sum the compiler must keep.
volatile uint64_t touchedSum;
__attribute__((no_sanitize("coverage"), noinline)) void TouchBytes(const uint8_t* p, size_t bytes) {
  uint64_t sum = 0;
  size_t i = 0;
  for (; i + sizeof sum <= bytes; i += sizeof sum) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    sum += word;
  }
  for (; i < bytes; ++i) sum += p[i];
  touchedSum = sum;
}

}  // namespace

void Fail(const char* what, const char* op) {
  std::fprintf(stderr, "korvane fuzz: %s in %s\n", what, op);
  std::abort();
}

void ReadResult(const ImageInfo& info, const char* op) {
  if (info.width < 0 || info.height < 0) Fail("negative result size", op);
  const size_t bytes = static_cast<size_t>(info.width) * static_cast<size_t>(info.height) *
                       static_cast<size_t>(CV_ELEM_SIZE(info.type));
  if (bytes == 0) return;
  if (info.data == nullptr) Fail("null result data", op);
  TouchBytes(static_cast<const uint8_t*>(info.data), bytes);
}

void RunOperations(const uint8_t* data, size_t size, const NamedOperation* ops, size_t count,
                   size_t maxPixelBytes) {
  FuzzedDataProvider fuzz(data, size);
  Input in = DecodeFields(fuzz);

  // The buffer has exactly the length the type and size call for.
  const size_t elementSize = CV_ELEM_SIZE(in.record.type);
  const size_t rowBytes = static_cast<size_t>(in.record.width) * elementSize;
  if (rowBytes != 0 && rowBytes * static_cast<size_t>(in.record.height) > maxPixelBytes) {
    in.record.height = static_cast<int32_t>(maxPixelBytes / rowBytes);
  }
  const size_t bytes = rowBytes * static_cast<size_t>(in.record.height);
  static korvane_test::GuardedBuffer pixels(maxPixelBytes);  // one harness, one limit per process
  FillPixels(pixels.Place(bytes), bytes, fuzz.ConsumeRemainingBytes<uint8_t>());
  in.record.data = pixels.data();

  // KORVANE_FUZZ_TRACE=1 prints each input's record and each operation's outcome.
  static const bool trace = std::getenv("KORVANE_FUZZ_TRACE") != nullptr;
  if (trace) {
    std::fprintf(stderr, "type %d channels %d size %dx%d bytes %zu\n", in.record.type, in.record.channels,
                 in.record.width, in.record.height, bytes);
  }
  const KorvaneTable& table = SharedTable();
  pixels.Seal();  // until every operation is done: the harness writes no pixel meanwhile
  for (size_t k = 0; k < count; ++k) {
    const NamedOperation& op = ops[k];
    const char* outcome = "returned";
    const char* note = nullptr;
    ImageInfo record = in.record;
    QrCodeResult qr = in.qr;
    try {
      note = op.run(table, in, &record, &qr);
      ReadResult(record, op.name);
    } catch (const cv::Exception&) {
      outcome = "cv::Exception";
      if (std::memcmp(&record, &in.record, sizeof record) != 0)
        Fail("record changed by a refused call", op.name);
    } catch (const std::bad_alloc&) {
      outcome = "std::bad_alloc";
      if (std::memcmp(&record, &in.record, sizeof record) != 0)
        Fail("record changed by a failed allocation", op.name);
    }
    if (trace) std::fprintf(stderr, "  %s: %s%s\n", op.name, outcome, note != nullptr ? note : "");
  }
  pixels.Unseal();
}

}  // namespace korvane_fuzz
