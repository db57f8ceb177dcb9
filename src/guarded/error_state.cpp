// Keeping and handing out the last error of a guarded processor.
#include <cstring>
#include <utility>

#include "guarded_processor.h"

namespace korvane::guarded {

void ErrorState::Record(int32_t kind, int32_t slot, int32_t opencvCode, const char* message) noexcept {
  kind_ = kind;
  slot_ = slot;
  opencvCode_ = opencvCode;
  try {
    recorded_.assign(message != nullptr ? message : "");
    message_ = recorded_.c_str();
  } catch (...) {
    message_ = "out of memory while keeping the error message";
  }
}

int32_t ErrorState::Take(KorvaneError* error) noexcept {
  const int32_t kind = kind_;
  if (error != nullptr) {
    if (kind == KORVANE_ERROR_NONE) {
      FillNoError(error);
    } else {
      // The pending message moves to the handed-out storage, which the next
      // guarded call leaves alone until it records or takes again.
      if (message_ == recorded_.c_str()) {
        std::swap(taken_, recorded_);
        message_ = taken_.c_str();
      }
      std::memset(error, 0, sizeof *error);
      error->kind = kind;
      error->slot = slot_;
      error->opencvCode = opencvCode_;
      error->message = message_;
    }
  }
  kind_ = KORVANE_ERROR_NONE;
  slot_ = -1;
  opencvCode_ = 0;
  return kind;
}

void FillNoError(KorvaneError* error) noexcept {
  std::memset(error, 0, sizeof *error);
  error->kind = KORVANE_ERROR_NONE;
  error->slot = -1;
  error->opencvCode = 0;
  error->message = "";
}

}  // namespace korvane::guarded
