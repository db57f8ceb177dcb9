// A counting heap for the test executable. The executable defines malloc, the
// aligned allocators, free and operator new/delete and exports them, so the
// dlopened library and OpenCV bind to these definitions too. Every allocation
// in the process, on any thread, is counted while counting is on.
#pragma once

#include <cstdint>

namespace korvane_test::heap {

// Allocations (malloc family and operator new) since the last Reset.
void Reset();
uint64_t Allocations();
void SetCounting(bool on);

// Blocks allocated and not yet freed, over the whole process.
int64_t LiveBlocks();

// The n-th operator new from now (1 = the next one) throws std::bad_alloc;
// 0 disarms. Only operator new fails, the malloc family never does.
void FailOperatorNewAfter(int n);

// Counts the allocations made by `body`.
template <typename Body>
uint64_t CountAllocations(Body&& body) {
  Reset();
  SetCounting(true);
  body();
  SetCounting(false);
  return Allocations();
}

}  // namespace korvane_test::heap
