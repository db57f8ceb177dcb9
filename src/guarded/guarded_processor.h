// The guarded processor: the library's own table and the last error caught on it.
#pragma once

#include <cstdint>
#include <string>

#include "../boundary/entry_list.h"
#include "korvane64_guarded.h"

namespace korvane::guarded {

class ErrorState {
 public:
  // Keeps an error; never throws (a message that cannot be copied is replaced
  // by a fixed text).
  void Record(int32_t kind, int32_t slot, int32_t opencvCode, const char* message) noexcept;
  void Clear() noexcept { kind_ = KORVANE_ERROR_NONE; }
  // Copies the error into *error (may be null), clears it, returns its kind.
  // The message handed out stays valid until the next Record, Take or Clear.
  int32_t Take(KorvaneError* error) noexcept;

 private:
  int32_t kind_ = KORVANE_ERROR_NONE;
  int32_t slot_ = -1;
  int32_t opencvCode_ = 0;
  const char* message_ = "";
  std::string recorded_;  // storage of the message of the pending error
  std::string taken_;     // storage of the message last handed out
};

struct GuardedProcessor {
  KorvaneTable real{};  // the library's processor and entries
  ErrorState error;
};

inline GuardedProcessor* Guarded(KorvaneProcessor* processor) {
  return reinterpret_cast<GuardedProcessor*>(processor);
}

// Writes the "no error" answer into *error.
void FillNoError(KorvaneError* error) noexcept;

// The 24 guarded entries in table order, as CreateInstance's slots 1 to 24.
extern const EntryFunction kGuardedEntryList[kEntryCount];

}  // namespace korvane::guarded
