// The one exported function: creates a processor and fills the host's table.
#include <exception>

#include "../processor/korvane.h"
#include "entries.h"

extern "C" KORVANE_API int32_t KORVANE_CALL CreateInstance(void** table, int32_t count) {
  if (table == nullptr || count < 1) return KORVANE_SLOT_COUNT;
  if (count < KORVANE_SLOT_COUNT) return 0;

  korvane::IKorvane* processor = nullptr;
  try {
    processor = korvane::ProcessorFactory::Create();
  } catch (const std::exception&) {
    // Members built so far are already destroyed and the storage freed.
    return 0;
  }

  table[KORVANE_SLOT_PROCESSOR] = processor;
  for (int i = 0; i < korvane::kEntryCount; ++i) {
    table[i + 1] = reinterpret_cast<void*>(korvane::kEntryList[i]);
  }
  return KORVANE_SLOT_COUNT;
}
