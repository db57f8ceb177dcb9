// What the fuzz harnesses share: the input format, one processor for the whole
// run, and the checks made around every operation. Each harness names the
// operations it drives and hands its inputs to RunOperations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "korvane64.h"

namespace korvane_fuzz {

// The fields decoded from one input; the pixels follow them in a guarded buffer.
struct Input {
  ImageInfo record;
  uint8_t lower[3];
  uint8_t upper[3];
  int32_t level;
  QrCodeResult qr;
};

// One operation called as a host calls it, on fresh copies of the input's
// records. Returns a note for the trace, or nullptr.
using Operation = const char* (*)(const KorvaneTable& table, const Input& input, ImageInfo* record,
                                  QrCodeResult* qr);

struct NamedOperation {
  const char* name;
  Operation run;
};

[[noreturn]] void Fail(const char* what, const char* op);

// Touches every byte a normal return describes; ASan faults on a bad pointer.
void ReadResult(const ImageInfo& info, const char* op);

// Decodes one input and runs every operation of ops[0..count) on it. Width and
// height are at most 96; rows beyond maxPixelBytes of pixels are cut off.
// Allowed outcomes: a normal return (the result it describes is readable), or
// cv::Exception / std::bad_alloc reaching the caller with the record unchanged.
void RunOperations(const uint8_t* data, size_t size, const NamedOperation* ops, size_t count,
                   size_t maxPixelBytes);

}  // namespace korvane_fuzz
