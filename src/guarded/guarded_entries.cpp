// The guarded entries: each runs its check (entry_checks.h), calls the
// library's entry of its slot and catches whatever it raises, so that no C++
// exception reaches the host's frame. They are generated from the one entry
// list of the library.
#include <opencv2/core/core_c.h>

#include <cstddef>
#include <exception>
#include <new>
#include <opencv2/core.hpp>
#include <string>
#include <tuple>
#include <type_traits>

#include "entry_checks.h"
#include "entry_list.h"
#include "guarded_processor.h"

namespace korvane::guarded {
namespace {

// OpenCV's reason for an exception: its err text, or, where it raised with
// none, the name of its error code ("Unsupported format or combination of formats").
const char* Reason(const cv::Exception& e) { return e.err.empty() ? cvErrorStr(e.code) : e.err.c_str(); }

// What goes before the reason: an assertion's err is the bare expression that
// failed ("k < ssize*2"), which the name of its code introduces.
const char* Heading(const cv::Exception& e) {
  const bool bareExpression =
      e.code == cv::Error::StsAssert && !e.err.empty() && e.err.find('\n') == std::string::npos;
  return bareExpression ? cvErrorStr(e.code) : nullptr;
}

// Runs the library's entry of table slot Slot with args, unless refuse (the
// entry's check) refuses them; keep then takes note of the outcome. The error
// is cleared first, so that afterwards it tells about this call only. A
// refusal or a caught exception answers the default of Result: false for a
// bool entry.
template <int Slot, typename Result, typename Entry, typename... Args>
Result Guard(KorvaneProcessor* self, Entry KorvaneTable::*entry,
             std::string (*refuse)(const RecordingState&, Args...),
             void (*keep)(RecordingState&, bool, Args...) noexcept, std::tuple<Args...> args) noexcept {
  GuardedProcessor* guarded = Guarded(self);
  ErrorState& error = guarded->error;
  error.Clear();
  // A void entry's answer is whether it returned without raising.
  std::conditional_t<std::is_void_v<Result>, bool, Result> answer{};
  try {
    const std::string refusal = std::apply([&](Args... a) { return refuse(guarded->recording, a...); }, args);
    if (!refusal.empty()) {
      error.Record(KORVANE_ERROR_REFUSED, Slot, 0, refusal.c_str());
      return static_cast<Result>(false);
    }
    const auto run = [&](Args... a) { return (guarded->real.*entry)(guarded->real.processor, a...); };
    if constexpr (std::is_void_v<Result>) {
      std::apply(run, args);
      answer = true;
    } else {
      answer = std::apply(run, args);
    }
    if constexpr (Slot == KORVANE_SLOT_OPEN_WRITER) {
      // Which backend OpenCV opened the writer with is known only now.
      if (answer) {
        const std::string afterwards = ConfirmOpenWriter(guarded->real, std::get<0>(args), std::get<2>(args));
        if (!afterwards.empty()) {
          error.Record(KORVANE_ERROR_REFUSED, Slot, 0, afterwards.c_str());
          answer = false;
        }
      }
    }
  } catch (const cv::Exception& e) {
    answer = false;
    error.Record(KORVANE_ERROR_OPENCV, Slot, e.code, Reason(e),
                 ErrorOrigin{e.line, e.func.c_str(), e.file.c_str()}, Heading(e));
  } catch (const std::bad_alloc& e) {
    answer = false;
    error.Record(KORVANE_ERROR_OUT_OF_MEMORY, Slot, 0, e.what());
  } catch (const std::exception& e) {
    answer = false;
    error.Record(KORVANE_ERROR_STD, Slot, 0, e.what());
  } catch (...) {
    answer = false;
    error.Record(KORVANE_ERROR_UNKNOWN, Slot, 0, "unknown exception");
  }
  std::apply([&](Args... a) { keep(guarded->recording, answer, a...); }, args);
  if constexpr (Slot == KORVANE_SLOT_RELEASE) {
    // The library's processor is gone whatever happened; so is the wrapper.
    delete guarded;
  } else {
    return static_cast<Result>(answer);
  }
}

#define KORVANE_DEFINE_GUARDED_ENTRY(slot, op, fnType, result, params, args)                           \
  result KORVANE_CALL op##Guarded(KorvaneProcessor* self KORVANE_STRIP params) {                       \
    return Guard<slot, result>(self, &KorvaneTable::op, &Refuse##op, &Keep##op, std::make_tuple args); \
  }                                                                                                    \
  static_assert(std::is_same_v<decltype(&op##Guarded), fnType>, #op " matches its public type");

extern "C" {
KORVANE_ENTRY_LIST(KORVANE_DEFINE_GUARDED_ENTRY)
}

}  // namespace

#define KORVANE_GUARDED_POINTER(slot, op, fnType, result, params, args) \
  reinterpret_cast<EntryFunction>(&op##Guarded),
const EntryFunction kGuardedEntryList[kEntryCount] = {KORVANE_ENTRY_LIST(KORVANE_GUARDED_POINTER)};

}  // namespace korvane::guarded
