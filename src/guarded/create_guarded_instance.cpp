// The two exported functions of the guarded library.
#include <new>

#include "guarded_processor.h"

using korvane::guarded::GuardedProcessor;

extern "C" KORVANE_GUARDED_API int32_t KORVANE_CALL CreateGuardedInstance(void** table, int32_t count) {
  if (table == nullptr || count < 1) return KORVANE_SLOT_COUNT;
  if (count < KORVANE_SLOT_COUNT) return 0;

  // The non-throwing new reports a failed allocation as null, so that std::bad_alloc from it does
  // not cross into a host that cannot catch it.
  auto* guarded = new (std::nothrow) GuardedProcessor();
  // The library's own table is filled inside the guarded object, which is why real must be laid
  // out as 25 consecutive pointers.
  if (guarded == nullptr) return 0;
  // CreateInstance catches what creation raises and answers 0.
  if (CreateInstance(reinterpret_cast<void**>(&guarded->real), KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    // Deleting the wrapper is enough here: on failure CreateInstance has written no table and left
    // no processor to release.
    delete guarded;
    return 0;
  }

  // The host's table is first written here, after both creations succeeded, so a failure leaves it
  // untouched.
  table[KORVANE_SLOT_PROCESSOR] = guarded;
  // Entry i goes to slot i + 1, so the guarded list must follow the same order as the library's:
  // index 0 lands in slot 1, Release.
  for (int i = 0; i < korvane::kEntryCount; ++i) {
    table[i + 1] = reinterpret_cast<void*>(korvane::guarded::kGuardedEntryList[i]);
  }
  return KORVANE_SLOT_COUNT;
}

extern "C" KORVANE_GUARDED_API int32_t KORVANE_CALL TakeLastError(KorvaneProcessor* processor,
                                                                  KorvaneError* error) {
  if (processor == nullptr) {
    if (error != nullptr) korvane::guarded::FillNoError(error);
    return KORVANE_ERROR_NONE;
  }
  // Take clears the pending error even when error is null, so a second call in a row returns kind
  // 0.
  return korvane::guarded::Guarded(processor)->error.Take(error);
}
