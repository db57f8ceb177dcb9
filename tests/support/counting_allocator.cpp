// The counting heap: thin wrappers over glibc's own allocator entry points.
#include "support/counting_allocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

extern "C" {
// The wrappers below call these glibc entry points directly: going through malloc or free by name
// would re-enter this file's own definitions and recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace korvane_test::heap {
namespace {

thread_local bool counting = false;  // constant-initialised: safe inside malloc
std::atomic<uint64_t> allocations{0};
std::atomic<int64_t> liveBlocks{0};
std::atomic<int> failCountdown{0};

// Null means the allocation failed, so it changes neither counter. Live blocks count on every
// thread, because a block may be freed by a thread other than the one that made it, while the
// allocation total grows only where the calling thread has counting on.
void* Counted(void* block) {
  if (block != nullptr) {
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
  }
  return block;
}

void Forget(void* block) {
  if (block != nullptr) liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

// True when this operator new is the one armed to fail.
bool ShouldFail() {
  // Armed with 3, three calls take the countdown 3 to 2, 2 to 1 and 1 to 0, and only the last sees
  // n == 1 and fails. At 0 the loop is skipped, so later calls succeed until it is armed again.
  int n = failCountdown.load(std::memory_order_relaxed);
  while (n > 0) {
    // A failed exchange reloads n, so threads racing here each take a different step and just one
    // gets the failure.
    if (failCountdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
  }
  return false;
}

void* NewBlock(size_t size) {
  if (ShouldFail()) throw std::bad_alloc();
  // operator new must return a non-null pointer even for size 0, which malloc need not do. Calling
  // __libc_malloc rather than malloc keeps the block from being counted twice.
  void* block = Counted(__libc_malloc(size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void Reset() { allocations.store(0); }
uint64_t Allocations() { return allocations.load(); }
void SetCounting(bool on) { counting = on; }
int64_t LiveBlocks() { return liveBlocks.load(); }
void FailOperatorNewAfter(int n) { failCountdown.store(n); }

}  // namespace korvane_test::heap

using korvane_test::heap::Counted;
using korvane_test::heap::Forget;
using korvane_test::heap::NewBlock;

extern "C" {

void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) {
  void* moved = __libc_realloc(block, size);
  if (block == nullptr) return Counted(moved);
  // glibc's realloc to size 0 frees the block and returns null. With any other size, null means
  // failure: the old block is still live and the count stays.
  if (size == 0 && moved == nullptr) {
    Forget(block);
  } else if (moved != nullptr) {
    // A resize counts as an allocation; the block count stays the same.
    if (korvane_test::heap::counting) korvane_test::heap::allocations.fetch_add(1);
  }
  return moved;
}
void free(void* block) {
  Forget(block);
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = Counted(__libc_memalign(alignment, size));
  // The error is the return value, and *out is left untouched.
  if (block == nullptr) return ENOMEM;
  *out = block;
  return 0;
}

}  // extern "C"

void* operator new(size_t size) { return NewBlock(size); }
void* operator new[](size_t size) { return NewBlock(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // NewBlock reports an armed failure by throwing, which this form has to turn into null.
  try {
    return NewBlock(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
