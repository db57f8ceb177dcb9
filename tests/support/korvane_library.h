// How the tests reach the library: exactly as a host does, through dlopen
// (LoadLibrary on Windows), CreateInstance and the function table.
#pragma once

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include <cstring>
#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>

#include "korvane64.h"

namespace korvane_test {

// A shared library opened with dlopen (RTLD_NOW | RTLD_LOCAL) for the life of
// the object; on Windows with LoadLibraryEx, whose altered search path finds
// the DLLs it needs in its own folder first, as they are shipped.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path) : handle_(Open(path)) {}
  ~LoadedLibrary() { Close(handle_); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The exported function `name`; throws when the library has none.
  template <typename Function>
  Function Find(const char* name) const {
#if defined(_WIN32)
    void* symbol = reinterpret_cast<void*>(GetProcAddress(handle_, name));
#else
    void* symbol = dlsym(handle_, name);
#endif
    if (symbol == nullptr) throw std::runtime_error(std::string(name) + " not found");
    return reinterpret_cast<Function>(symbol);
  }

 private:
#if defined(_WIN32)
  using Handle = HMODULE;
  static Handle Open(const std::string& path) {
    Handle handle = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
      throw std::runtime_error("LoadLibrary failed for " + path + ": error " +
                               std::to_string(GetLastError()));
    }
    return handle;
  }
  static void Close(Handle handle) { FreeLibrary(handle); }
#else
  using Handle = void*;
  static Handle Open(const std::string& path) {
    Handle handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    return handle;
  }
  static void Close(Handle handle) { dlclose(handle); }
#endif
  Handle handle_;
};

// The built library, loaded once per test process.
class KorvaneLibrary {
 public:
  static KorvaneLibrary& Get() {
    static KorvaneLibrary library(KORVANE_LIBRARY_PATH);
    return library;
  }
  explicit KorvaneLibrary(const std::string& path)
      : library_(path), createInstance(library_.Find<KorvaneCreateInstanceFn>("CreateInstance")) {}

 private:
  LoadedLibrary library_;

 public:
  const KorvaneCreateInstanceFn createInstance;
};

// One processor and the table a creating function (CreateInstance, or the
// guarded library's CreateGuardedInstance) filled, released when the test is
// done with it.
class ProcessorTable {
 public:
  ProcessorTable(KorvaneCreateInstanceFn create, const char* createName) {
    if (create(reinterpret_cast<void**>(&table_), KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
      throw std::runtime_error(std::string(createName) + " failed");
    }
  }
  ~ProcessorTable() {
    if (table_.processor != nullptr) table_.Release(table_.processor);
  }
  ProcessorTable(const ProcessorTable&) = delete;
  ProcessorTable& operator=(const ProcessorTable&) = delete;

  const KorvaneTable& operator*() const { return table_; }
  const KorvaneTable* operator->() const { return &table_; }
  KorvaneProcessor* get() const { return table_.processor; }

  // Releases now (for tests of Release itself); the destructor then does nothing.
  void Release() {
    table_.Release(table_.processor);
    table_.processor = nullptr;
  }

 protected:
  KorvaneTable table_{};
};

// A processor of the plain library.
class Processor : public ProcessorTable {
 public:
  Processor() : ProcessorTable(KorvaneLibrary::Get().createInstance, "CreateInstance") {}
};

// An ImageInfo over a packed cv::Mat, as a host would fill it.
inline ImageInfo Describe(const cv::Mat& m) {
  ImageInfo info;
  std::memset(&info, 0, sizeof info);
  info.type = m.type();
  info.depth = m.depth();
  info.channels = m.channels();
  info.width = m.cols;
  info.height = m.rows;
  info.continuous = m.isContinuous() ? 1 : 0;
  info.data = m.data;
  return info;
}

// A header over the pixels an ImageInfo describes (no copy).
inline cv::Mat View(const ImageInfo& info) { return cv::Mat(info.height, info.width, info.type, info.data); }

// True when two images have the same size, type and every element equal.
// Integer pixels are compared here, row by row, rather than inside OpenCV, so
// that AddressSanitizer sees a read of freed or foreign memory; floating-point
// ones by value (NaN differs from itself, -0 equals 0), inside OpenCV.
inline bool SameImage(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return false;
  if (a.empty()) return true;
  if (a.dims == 2 && a.depth() <= CV_32S) {
    const size_t rowBytes = static_cast<size_t>(a.cols) * a.elemSize();
    for (int r = 0; r < a.rows; ++r) {
      if (std::memcmp(a.ptr(r), b.ptr(r), rowBytes) != 0) return false;
    }
    return true;
  }
  cv::Mat diff;
  cv::compare(a.reshape(1), b.reshape(1), diff, cv::CMP_NE);
  return cv::countNonZero(diff) == 0;
}

}  // namespace korvane_test
