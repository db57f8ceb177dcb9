// Memory that faults when touched: a readable page followed by an inaccessible
// one. A pointer at the inaccessible page proves that a call reads nothing
// there; a pointer n bytes before it proves that at most n bytes are read.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace korvane_test {

class GuardPage {
 public:
  GuardPage() : pageSize_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
    void* base = mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<uint8_t*>(base);
    if (mprotect(base_ + pageSize_, pageSize_, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
  }
  ~GuardPage() { munmap(base_, 2 * pageSize_); }
  GuardPage(const GuardPage&) = delete;
  GuardPage& operator=(const GuardPage&) = delete;

  // First byte of the inaccessible page.
  uint8_t* Faulting() const { return base_ + pageSize_; }
  // The last n readable bytes, directly before the inaccessible page.
  uint8_t* LastReadable(size_t n) const { return Faulting() - n; }

 private:
  size_t pageSize_;
  uint8_t* base_ = nullptr;
};

}  // namespace korvane_test
