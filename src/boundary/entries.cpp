// Entry functions: each forwards to its interface operation as a virtual call,
// with the arguments unchanged. They check nothing and catch nothing.
#include "entries.h"

#include <cstddef>
#include <type_traits>

#include "../processor/ikorvane.h"
#include "entry_list.h"

namespace korvane {
namespace {

// The handle is the IKorvane pointer that CreateInstance put in slot 0 as a void pointer, so
// casting it back gives the same object. Storing a pointer of another class there could shift the
// address and break every virtual call made through it.
IKorvane* Processor(KorvaneProcessor* self) { return reinterpret_cast<IKorvane*>(self); }

// Returning the call's result works for void operations too, since C++ lets a void function return
// a void expression. The first assertion fails the build when a row's parameters or result drift
// from the public function type. The second ties the slot number to the field's place in
// KorvaneTable: slot 1 must lie one pointer from the start.
#define KORVANE_DEFINE_ENTRY(slot, op, fnType, result, params, args)                           \
  result KORVANE_CALL op##Entry(KorvaneProcessor* self KORVANE_STRIP params) {                 \
    return Processor(self)->op args;                                                           \
  }                                                                                            \
  static_assert(std::is_same_v<decltype(&op##Entry), fnType>, #op " matches its public type"); \
  static_assert(offsetof(KorvaneTable, op) == (slot) * sizeof(void*), #op " sits in its slot");

extern "C" {
KORVANE_ENTRY_LIST(KORVANE_DEFINE_ENTRY)
}

// Keeps just the slot number of a row; the comma left after the last row is legal in an
// initializer list.
#define KORVANE_ENTRY_SLOT(slot, op, fnType, result, params, args) slot,
constexpr int kSlots[] = {KORVANE_ENTRY_LIST(KORVANE_ENTRY_SLOT)};

// Position i must hold slot i + 1, because slot 0 belongs to the processor: the first row is slot
// 1, the last slot 24. Two swapped rows would otherwise put entries in each other's slots when the
// list is copied by position.
constexpr bool SlotsAreInTableOrder() {
  for (int i = 0; i < kEntryCount; ++i) {
    if (kSlots[i] != i + 1) return false;
  }
  return true;
}
static_assert(sizeof(kSlots) / sizeof(kSlots[0]) == kEntryCount, "one entry per table slot");
static_assert(SlotsAreInTableOrder(), "entries are listed in table order");

}  // namespace

#define KORVANE_ENTRY_POINTER(slot, op, fnType, result, params, args) \
  reinterpret_cast<EntryFunction>(&op##Entry),
// Entries of different types share one array through the cast, so each must be cast back to its
// own type before it is called.
const EntryFunction kEntryList[kEntryCount] = {KORVANE_ENTRY_LIST(KORVANE_ENTRY_POINTER)};

}  // namespace korvane
