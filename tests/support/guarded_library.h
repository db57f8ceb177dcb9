// How the tests reach the guarded library: through dlopen, CreateGuardedInstance
// and TakeLastError, as a host that cannot receive C++ exceptions does.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "korvane64_guarded.h"
#include "support/korvane_library.h"

namespace korvane_test {

// The built guarded library, loaded once per test process (RTLD_NOW | RTLD_LOCAL).
struct GuardedLibrary {
  static GuardedLibrary& Get() {
    static GuardedLibrary library(KORVANE_GUARDED_LIBRARY_PATH);
    return library;
  }
  explicit GuardedLibrary(const std::string& path) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    create = reinterpret_cast<KorvaneCreateGuardedInstanceFn>(dlsym(handle, "CreateGuardedInstance"));
    takeLastError = reinterpret_cast<KorvaneTakeLastErrorFn>(dlsym(handle, "TakeLastError"));
    if (create == nullptr || takeLastError == nullptr)
      throw std::runtime_error("guarded entry points missing");
  }
  ~GuardedLibrary() { dlclose(handle); }
  GuardedLibrary(const GuardedLibrary&) = delete;
  GuardedLibrary& operator=(const GuardedLibrary&) = delete;

  void* handle = nullptr;
  KorvaneCreateGuardedInstanceFn create = nullptr;
  KorvaneTakeLastErrorFn takeLastError = nullptr;
};

// One guarded processor and its table, released when the test is done with it.
class GuardedProcessor : public ProcessorTable {
 public:
  GuardedProcessor() : ProcessorTable(GuardedLibrary::Get().create, "CreateGuardedInstance") {}

  // Takes the error of the call just made.
  KorvaneError TakeError() const {
    KorvaneError error;
    GuardedLibrary::Get().takeLastError(table_.processor, &error);
    return error;
  }
};

}  // namespace korvane_test
