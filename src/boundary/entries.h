// The constant list of entry functions that CreateInstance copies into slots 1 to 24.
#pragma once

#include "entry_list.h"

namespace korvane {

extern const EntryFunction kEntryList[kEntryCount];

}  // namespace korvane
