// The guarded processor: the library's own table, the last error caught on
// it, and what it knows of its writer.
#pragma once

#include <cstdint>
#include <string>

#include "entry_list.h"
#include "korvane64_guarded.h"
#include "recording_checks.h"

namespace korvane::guarded {

// Where an error was raised, as OpenCV tells it; empty for other errors.
struct ErrorOrigin {
  int32_t line = 0;
  const char* function = "";
  const char* file = "";
};

class ErrorState {
 public:
  // Keeps an error; never throws (texts that cannot be copied are replaced by
  // a fixed message and empty origin). The message is kept on one line: a text
  // of several lines (OpenCV's checks give "> reason:\n>     'check'\n> where
  // ...") becomes "reason: 'check' where ...", and a heading, when given, goes
  // before it ("Assertion failed: k < ssize*2").
  void Record(int32_t kind, int32_t slot, int32_t opencvCode, const char* message,
              const ErrorOrigin& origin = {}, const char* heading = nullptr) noexcept;
  void Clear() noexcept { kind_ = KORVANE_ERROR_NONE; }
  // Copies the error into *error (may be null), clears it, returns its kind.
  // The texts handed out stay valid until the next Record, Take or Clear.
  int32_t Take(KorvaneError* error) noexcept;

 private:
  struct Texts {
    std::string message;
    std::string function;
    std::string file;
  };

  int32_t kind_ = KORVANE_ERROR_NONE;
  int32_t slot_ = -1;
  int32_t opencvCode_ = 0;
  int32_t line_ = 0;
  bool textsKept_ = false;     // recorded_ holds the pending error's texts
  const char* fallback_ = "";  // the message when the texts could not be kept
  Texts recorded_;             // texts of the pending error
  Texts taken_;                // texts last handed out
};

struct GuardedProcessor {
  KorvaneTable real{};  // the library's processor and entries
  ErrorState error;
  RecordingState recording;  // the open writer's frames and the last frame read
};

inline GuardedProcessor* Guarded(KorvaneProcessor* processor) {
  return reinterpret_cast<GuardedProcessor*>(processor);
}

// Writes the "no error" answer into *error.
void FillNoError(KorvaneError* error) noexcept;

// The 24 guarded entries in table order, as CreateInstance's slots 1 to 24.
extern const EntryFunction kGuardedEntryList[kEntryCount];

}  // namespace korvane::guarded
