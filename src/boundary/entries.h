// The constant list of entry functions that CreateInstance copies into slots 1 to 24.
#pragma once

#include "korvane64.h"

namespace korvane {

using EntryFunction = void (*)();

constexpr int kEntryCount = KORVANE_SLOT_COUNT - 1;

extern const EntryFunction kEntryList[kEntryCount];

}  // namespace korvane
