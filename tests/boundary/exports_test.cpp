// The library exports CreateInstance and nothing else; the guarded table
// library exports its two functions and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

TEST(Exports, OnlyCreateInstance) {
  EXPECT_EQ(DefinedDynamicSymbols(KORVANE_LIBRARY_PATH), std::vector<std::string>{"CreateInstance"});
}

TEST(Exports, GuardedLibraryOnlyItsTwoFunctions) {
  EXPECT_EQ(DefinedDynamicSymbols(KORVANE_GUARDED_LIBRARY_PATH),
            (std::vector<std::string>{"CreateGuardedInstance", "TakeLastError"}));
}

}  // namespace
