// The library exports CreateInstance and nothing else; the guarded table
// library exports its two functions and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#  define WIN32_LEAN_AND_MEAN
#  include <windows.h>
#endif

namespace {

#if defined(_WIN32)
// The names in the DLL's export directory, read from the image that
// LoadLibrary mapped; loading and unloading it must succeed (DllMain).
std::vector<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::vector<std::string> names;
  HMODULE module = LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_NE(module, nullptr) << library << ": error " << GetLastError();
  if (module == nullptr) return names;
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.Size != 0) {
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    // An export by ordinal alone would have no name: the counts must agree.
    EXPECT_EQ(exports->NumberOfFunctions, exports->NumberOfNames) << library;
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
      names.emplace_back(reinterpret_cast<const char*>(base + nameOffsets[i]));
    }
  }
  EXPECT_TRUE(FreeLibrary(module)) << library;
  return names;
}
#else
std::vector<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::string command = "nm -D --defined-only --format=posix '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> names;
  if (pipe == nullptr) return names;
  char line[4096];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name) names.push_back(name);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return names;
}
#endif

TEST(Exports, OnlyCreateInstance) {
  EXPECT_EQ(DefinedDynamicSymbols(KORVANE_LIBRARY_PATH), std::vector<std::string>{"CreateInstance"});
}

TEST(Exports, GuardedLibraryOnlyItsTwoFunctions) {
  EXPECT_EQ(DefinedDynamicSymbols(KORVANE_GUARDED_LIBRARY_PATH),
            (std::vector<std::string>{"CreateGuardedInstance", "TakeLastError"}));
}

}  // namespace
