// How the tests reach the guarded library: through dlopen, CreateGuardedInstance
// and TakeLastError, as a host that cannot receive C++ exceptions does.
#pragma once

#include <stdexcept>
#include <string>

#include "korvane64_guarded.h"
#include "support/korvane_library.h"

namespace korvane_test {

// The built guarded library, loaded once per test process.
class GuardedLibrary {
 public:
  static GuardedLibrary& Get() {
    static GuardedLibrary library(KORVANE_GUARDED_LIBRARY_PATH);
    return library;
  }
  explicit GuardedLibrary(const std::string& path)
      : library_(path),
        create(library_.Find<KorvaneCreateGuardedInstanceFn>("CreateGuardedInstance")),
        takeLastError(library_.Find<KorvaneTakeLastErrorFn>("TakeLastError")) {}

 private:
  LoadedLibrary library_;

 public:
  const KorvaneCreateGuardedInstanceFn create;
  const KorvaneTakeLastErrorFn takeLastError;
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
