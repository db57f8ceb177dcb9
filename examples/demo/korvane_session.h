// Loads Korvane64 by file path, as any third-party host does, and owns one
// processor: CreateInstance on open, Release exactly once on destruction.
#pragma once

#include <string>

#include "korvane64.h"

namespace demo {

class KorvaneSession {
 public:
  KorvaneSession() = default;
  ~KorvaneSession();
  KorvaneSession(const KorvaneSession&) = delete;
  KorvaneSession& operator=(const KorvaneSession&) = delete;

  // Loads the library at path and creates a processor; on failure returns false
  // with a one-line reason in *error.
  bool Open(const std::string& path, std::string* error);

  const KorvaneTable& table() const { return table_; }

 private:
  void* library_ = nullptr;
  KorvaneTable table_{};
  bool created_ = false;
};

// The library to load: --library if given, else KORVANE64_LIBRARY, else the
// path compiled in at build time.
std::string ChooseLibraryPath(const std::string& fromCommandLine);

}  // namespace demo
