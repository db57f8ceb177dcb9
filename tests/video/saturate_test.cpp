// The conversion of reported video properties to int32: truncation toward zero
// inside the range, saturation outside it, 0 for NaN. Tested on the helper
// itself, since no backend can be made to report such values on demand.
#include "video/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct SaturateCase {
  const char* name;
  double value;
  int32_t expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const SaturateCase& c, std::ostream* os) { *os << c.name; }

class SaturateToInt32 : public ::testing::TestWithParam<SaturateCase> {};

TEST_P(SaturateToInt32, Converts) {
  EXPECT_EQ(korvane::SaturateToInt32(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SaturateToInt32,
    ::testing::Values(SaturateCase{"Width", 640.0, 640}, SaturateCase{"FrameCount", 299.0, 299},
                      SaturateCase{"Zero", 0.0, 0}, SaturateCase{"NegativeZero", -0.0, 0},
                      SaturateCase{"PositiveFraction", 2.9, 2}, SaturateCase{"NegativeFraction", -2.9, -2},
                      SaturateCase{"TinyNegative", -1e-300, 0}, SaturateCase{"MinusOne", -1.0, -1},
                      SaturateCase{"Max", 2147483647.0, kMax},
                      SaturateCase{"JustBelowMaxPlusOne", 2147483647.9, kMax},
                      SaturateCase{"MaxPlusOne", 2147483648.0, kMax}, SaturateCase{"Huge", 1e300, kMax},
                      SaturateCase{"PlusInfinity", kInf, kMax}, SaturateCase{"Min", -2147483648.0, kMin},
                      SaturateCase{"JustAboveMinMinusOne", -2147483648.9, kMin},
                      SaturateCase{"MinMinusOne", -2147483649.0, kMin},
                      SaturateCase{"HugeNegative", -1e300, kMin}, SaturateCase{"MinusInfinity", -kInf, kMin},
                      SaturateCase{"QuietNaN", std::numeric_limits<double>::quiet_NaN(), 0},
                      SaturateCase{"NegativeNaN", -std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const ::testing::TestParamInfo<SaturateCase>& info) { return info.param.name; });

}  // namespace
