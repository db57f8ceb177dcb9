// A counting heap for the test executable. The executable defines malloc, the
// aligned allocators, free and operator new/delete and exports them, so the
// dlopened library and OpenCV bind to these definitions too. While counting is
// on, the allocations of the thread that turned it on are counted: the library
// runs on its caller's thread, while the worker threads of OpenCV's pool and of
// FFmpeg's decoders allocate on their own schedule.
#pragma once

#include <cstdint>

namespace korvane_test::heap {

// Allocations (malloc family and operator new) since the last Reset.
void Reset();
uint64_t Allocations();
void SetCounting(bool on);  // for the calling thread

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
