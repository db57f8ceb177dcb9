// Linked into qr_reading_test: in a library that cannot decode, the suites of
// that test that need a decoded text are skipped with the reason, test by test,
// before they run. The corpus case still runs there (no reader may hand out a
// wrong text). A suite added there that needs a decode belongs on this list.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/qr_decoding.h"

namespace korvane_test {
namespace {

class SkipWhereADecodeIsNeeded : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    static const std::set<std::string> needDecode = {"CornerOrder", "CharacterSet", "StandardOutput"};
    const std::string suite = test.test_suite_name();
    // Parameterised suites are named "Prefix/Suite".
    if (needDecode.count(suite.substr(suite.rfind('/') + 1)) != 0) GTEST_SKIP() << kNoQrDecodeReason;
  }
};

const bool installed = [] {
  if (!kLibraryDecodesQr)
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipWhereADecodeIsNeeded);
  return true;
}();

}  // namespace
}  // namespace korvane_test
