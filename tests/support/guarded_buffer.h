// Host memory that faults when the library misuses it: the buffer ends exactly
// at a page with no access (reading past the end faults), a second such page
// lies before it, and its own pages can be made read-only while the library
// runs (writing the host's bytes faults), even inside uninstrumented OpenCV
// code. A buffer of size 0 is just the address of the rear page: a pointer
// from which any read at all faults. Place() reuses one mapping for buffers of
// other sizes (a new mapping per fuzz input would cost more than the fast
// operations themselves). Header-only and without gtest, so that tests,
// benchmarks and fuzz harnesses can all use it.
#pragma once

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace korvane_test {

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size) : size_(size), capacity_(size), page_(PageSize()) {
    dataPages_ = (size + page_ - 1) / page_ * page_;
    mappedSize_ = dataPages_ + 2 * page_;
#if defined(_WIN32)
    void* base = VirtualAlloc(nullptr, mappedSize_, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    if (base == nullptr) throw std::runtime_error("VirtualAlloc failed");
#else
    void* base = mmap(nullptr, mappedSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
#endif
    base_ = static_cast<uint8_t*>(base);
    data_ = base_ + page_ + dataPages_ - size;  // the last byte lies right before the rear page
    Protect(true);
  }
#if defined(_WIN32)
  ~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
#else
  ~GuardedBuffer() { munmap(base_, mappedSize_); }
#endif
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

  // Moves the buffer to size bytes (at most the capacity it was made with)
  // that still end right before the rear page.
  uint8_t* Place(size_t size) {
    if (size > capacity_) throw std::length_error("GuardedBuffer::Place beyond capacity");
    uint8_t* end = data_ + size_;
    data_ = end - size;
    size_ = size;
    return data_;
  }
  // The first byte past the buffer: the start of the page with no access.
  const uint8_t* end() const { return data_ + size_; }

  // Read-only while the library looks at it; writable again afterwards.
  void Seal() { Protect(false); }
  void Unseal() { Protect(true); }

 private:
#if defined(_WIN32)
  static size_t PageSize() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwPageSize;
  }
  void Protect(bool writable) {
    DWORD previous = 0;
    if (dataPages_ != 0 &&
        !VirtualProtect(base_ + page_, dataPages_, writable ? PAGE_READWRITE : PAGE_READONLY, &previous)) {
      throw std::runtime_error("VirtualProtect failed");
    }
  }
#else
  static size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
  void Protect(bool writable) {
    if (dataPages_ != 0 &&
        mprotect(base_ + page_, dataPages_, writable ? PROT_READ | PROT_WRITE : PROT_READ) != 0) {
      throw std::runtime_error("mprotect failed");
    }
  }
#endif

  size_t size_;
  size_t capacity_;
  size_t page_;
  size_t dataPages_ = 0;
  size_t mappedSize_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

}  // namespace korvane_test
