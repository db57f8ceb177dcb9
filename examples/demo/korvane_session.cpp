/*
 * Ties the lifetime of a library loaded at run time to one processor created from it. Open loads
 * the library, looks up CreateInstance and has it fill table_, through which callers then reach
 * the processor. Whatever step fails, the destructor undoes just the steps that succeeded.
 */
#include "korvane_session.h"

#include <dlfcn.h>

#include <cstdlib>

#ifndef KORVANE_DEFAULT_LIBRARY
#  define KORVANE_DEFAULT_LIBRARY "libKorvane64.so"
#endif

namespace demo {

KorvaneSession::~KorvaneSession() {
  // Release is code inside the library, so it has to run before dlclose. Without created_, a
  // failed Open would lead to a call through an unfilled table.
  if (created_) table_.Release(table_.processor);
  if (library_ != nullptr) dlclose(library_);
}

bool KorvaneSession::Open(const std::string& path, std::string* error) {
  // RTLD_NOW resolves every function symbol here, so a missing one fails the load instead of a
  // later call.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* reason = dlerror();
    *error = "cannot load the library " + path + ": " + (reason ? reason : "unknown reason");
    return false;
  }
  KorvaneCreateInstanceFn createInstance = nullptr;
  *reinterpret_cast<void**>(&createInstance) = dlsym(library_, "CreateInstance");
  if (createInstance == nullptr) {
    *error = path + " has no CreateInstance: not a Korvane64 library";
    return false;
  }
  if (createInstance(reinterpret_cast<void**>(&table_), KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    *error = "CreateInstance could not create a processor";
    return false;
  }
  created_ = true;
  return true;
}

std::string ChooseLibraryPath(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
  const char* fromEnvironment = std::getenv("KORVANE64_LIBRARY");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return KORVANE_DEFAULT_LIBRARY;
}

}  // namespace demo
