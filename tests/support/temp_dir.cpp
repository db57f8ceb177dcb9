#include "support/temp_dir.h"

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace korvane_test {

TempDir::TempDir(const std::string& prefix) {
#if defined(_WIN32)
  // No mkdtemp: create_directory answers false for a name that exists, so a
  // name it created is this process's alone.
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory for " + prefix);
#else
  // mkdtemp picks the unique name and creates the directory in one step, so
  // tests running in parallel never share one.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;  // a destructor must not throw; a leftover directory is harmless
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace korvane_test
