// What the guarded table checks before each entry and keeps of its outcome.
// Every entry of the entry list has exactly one of each, declared here from
// the list with the entry's own parameters:
//   std::string Refuse<Op>(const RecordingState&, <parameters>);
//     the refusal's text, or "" to let the call through;
//   void Keep<Op>(RecordingState&, bool answer, <parameters>) noexcept;
//     what the processor remembers of a call that was not refused, after it
//     answered or raised. `answer` is the entry's bool result, or for a void
//     entry whether it returned without raising; false when it raised.
// A check that is missing, or whose parameters differ from its entry's (even
// by a const), leaves the declared one undefined and the library fails to link.
// The recording entries (ReadFrame, OpenWriter, CloseWriter, WriteFrame,
// WriteImage) have theirs in recording_checks.cpp, the others in entry_checks.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "entry_list.h"
#include "recording_checks.h"

namespace korvane::guarded {

#define KORVANE_DECLARE_ENTRY_CHECKS(slot, op, fnType, result, params, args) \
  std::string Refuse##op(const RecordingState& state KORVANE_STRIP params);  \
  void Keep##op(RecordingState& state, bool answer KORVANE_STRIP params) noexcept;
KORVANE_ENTRY_LIST(KORVANE_DECLARE_ENTRY_CHECKS)
#undef KORVANE_DECLARE_ENTRY_CHECKS

// An ImageInfo.type that is not an OpenCV element type, 0 to 4095 (depth in
// bits 0 to 2, channels - 1 in bits 3 to 11): OpenCV keeps only the low 12
// bits of what it is given, so -1 would be read as 512 channels of 16-bit
// floats, far beyond the host's buffer. "" for a valid type.
std::string ImageTypeRefusal(int32_t type);

}  // namespace korvane::guarded
