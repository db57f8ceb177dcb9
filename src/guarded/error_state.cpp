// Keeping and handing out the last error of a guarded processor.
#include <cstring>
#include <utility>

#include "guarded_processor.h"

namespace korvane::guarded {
namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void ErrorState::Record(int32_t kind, int32_t slot, int32_t opencvCode, const char* message,
                        const ErrorOrigin& origin) noexcept {
  kind_ = kind;
  slot_ = slot;
  opencvCode_ = opencvCode;
  line_ = origin.line;
  try {
    recorded_.message.assign(OrEmpty(message));
    recorded_.function.assign(OrEmpty(origin.function));
    recorded_.file.assign(OrEmpty(origin.file));
    textsKept_ = true;
  } catch (...) {
    textsKept_ = false;
    line_ = 0;
    fallback_ = "out of memory while keeping the error message";
  }
}

int32_t ErrorState::Take(KorvaneError* error) noexcept {
  const int32_t kind = kind_;
  if (error != nullptr) {
    if (kind == KORVANE_ERROR_NONE) {
      FillNoError(error);
    } else {
      FillNoError(error);
      error->kind = kind;
      error->slot = slot_;
      error->opencvCode = opencvCode_;
      error->line = line_;
      if (textsKept_) {
        // The pending texts move to the handed-out storage, which the next
        // guarded call leaves alone until it records or takes again.
        std::swap(taken_, recorded_);
        textsKept_ = false;
        error->message = taken_.message.c_str();
        error->function = taken_.function.c_str();
        error->file = taken_.file.c_str();
      } else {
        error->message = fallback_;
      }
    }
  }
  kind_ = KORVANE_ERROR_NONE;
  slot_ = -1;
  opencvCode_ = 0;
  line_ = 0;
  return kind;
}

void FillNoError(KorvaneError* error) noexcept {
  std::memset(error, 0, sizeof *error);
  error->kind = KORVANE_ERROR_NONE;
  error->slot = -1;
  error->message = "";
  error->function = "";
  error->file = "";
}

}  // namespace korvane::guarded
