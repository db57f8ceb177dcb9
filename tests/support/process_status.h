// Figures of the process from /proc/self/status (Linux), for tests and
// benchmarks that look at the process's memory.
#pragma once

#include <fstream>
#include <string>

namespace korvane_test {

// The figure after `key` ("VmRSS:", "VmSize:"), in kB; 0 where there is none.
inline double ProcessStatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  double kb = 0;
  while (status >> word) {
    if (word == key) {
      status >> kb;
      break;
    }
  }
  return kb;
}

}  // namespace korvane_test
