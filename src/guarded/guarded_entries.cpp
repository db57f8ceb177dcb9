// The guarded entries: each calls the library's entry of its slot and catches
// whatever it raises, so that no C++ exception reaches the host's frame. They
// are generated from the one entry list of the library.
#include <opencv2/core/core_c.h>

#include <cstddef>
#include <exception>
#include <new>
#include <opencv2/core.hpp>
#include <type_traits>

#include "../boundary/entry_list.h"
#include "guarded_processor.h"

namespace korvane::guarded {
namespace {

// The library's entry with its processor bound: Bind(entry, p)(args...) calls
// entry(p, args...), so the list's argument lists can be used as they stand.
template <typename Entry>
auto Bind(Entry entry, KorvaneProcessor* processor) {
  return [entry, processor](auto... args) { return entry(processor, args...); };
}

// OpenCV's reason for an exception: its err text, or, where it raised with
// none, the name of its error code ("Unsupported format or combination of formats").
const char* Reason(const cv::Exception& e) { return e.err.empty() ? cvErrorStr(e.code) : e.err.c_str(); }

// Runs call() for the entry in table slot Slot. The error is cleared first, so
// that afterwards it tells about this call only. A caught exception answers the
// default of Result: false for a bool entry.
template <int Slot, typename Result, typename Call>
Result Guard(KorvaneProcessor* self, Call call) noexcept {
  GuardedProcessor* guarded = Guarded(self);
  ErrorState& error = guarded->error;
  error.Clear();
  try {
    if constexpr (Slot == KORVANE_SLOT_RELEASE) {
      call(guarded->real);
    } else {
      return call(guarded->real);
    }
  } catch (const cv::Exception& e) {
    error.Record(KORVANE_ERROR_OPENCV, Slot, e.code, Reason(e),
                 ErrorOrigin{e.line, e.func.c_str(), e.file.c_str()});
  } catch (const std::bad_alloc& e) {
    error.Record(KORVANE_ERROR_OUT_OF_MEMORY, Slot, 0, e.what());
  } catch (const std::exception& e) {
    error.Record(KORVANE_ERROR_STD, Slot, 0, e.what());
  } catch (...) {
    error.Record(KORVANE_ERROR_UNKNOWN, Slot, 0, "unknown exception");
  }
  if constexpr (Slot == KORVANE_SLOT_RELEASE) {
    // The library's processor is gone whatever happened; so is the wrapper.
    delete guarded;
  } else {
    return Result();
  }
}

#define KORVANE_DEFINE_GUARDED_ENTRY(slot, op, fnType, result, params, args)                 \
  result KORVANE_CALL op##Guarded(KorvaneProcessor* self KORVANE_STRIP params) {             \
    return Guard<slot, result>(                                                              \
        self, [&](const KorvaneTable& real) { return Bind(real.op, real.processor) args; }); \
  }                                                                                          \
  static_assert(std::is_same_v<decltype(&op##Guarded), fnType>, #op " matches its public type");

extern "C" {
KORVANE_ENTRY_LIST(KORVANE_DEFINE_GUARDED_ENTRY)
}

}  // namespace

#define KORVANE_GUARDED_POINTER(slot, op, fnType, result, params, args) \
  reinterpret_cast<EntryFunction>(&op##Guarded),
const EntryFunction kGuardedEntryList[kEntryCount] = {KORVANE_ENTRY_LIST(KORVANE_GUARDED_POINTER)};

}  // namespace korvane::guarded
