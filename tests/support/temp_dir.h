// A scratch directory for files a test or benchmark makes (videos, QR
// symbols): created fresh under the system's temporary directory, and removed
// with everything in it at scope end.
#pragma once

#include <string>

namespace korvane_test {

class TempDir {
 public:
  // The directory's name starts with `prefix`, followed by a unique suffix.
  explicit TempDir(const std::string& prefix = "korvane-");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace korvane_test
