// Host pixels as the fuzz harnesses hand them over: the buffer ends exactly at
// a page with no access, and its own pages are read-only while the library
// runs, so reading past the end or writing the host's pixels faults at once,
// even inside uninstrumented OpenCV code. One mapping serves every input (a
// new one per input would cost more than the fast operations themselves).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace korvane_fuzz {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t capacity) : capacity_(capacity) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    dataPages_ = (capacity + page - 1) / page * page;
    mappedSize_ = dataPages_ + 2 * page;  // a guard page before and after
    void* base = mmap(nullptr, mappedSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(base);
    Unseal();
    end_ = base_ + page + dataPages_;
    Place(capacity);
  }
  ~GuardedBuffer() { munmap(base_, mappedSize_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // Moves the buffer to size bytes (at most the capacity) that end right before
  // the rear guard page.
  uint8_t* Place(size_t size) {
    if (size > capacity_) std::abort();
    size_ = size;
    data_ = end_ - size;
    return data_;
  }

  uint8_t* data() { return data_; }
  size_t size() const { return size_; }

  // Read-only while the library looks at it.
  void Seal() { Protect(PROT_READ); }
  void Unseal() { Protect(PROT_READ | PROT_WRITE); }

 private:
  void Protect(int access) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    if (dataPages_ != 0 && mprotect(base_ + page, dataPages_, access) != 0) std::abort();
  }

  size_t capacity_;
  size_t size_ = 0;
  size_t dataPages_ = 0;
  size_t mappedSize_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* end_ = nullptr;
  uint8_t* data_ = nullptr;
};

}  // namespace korvane_fuzz
