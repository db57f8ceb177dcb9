// Conversion of the doubles that cv::VideoCapture::get reports into the int32
// fields of VideoInfo. A plain cast is undefined behaviour for NaN and for
// values outside the int32 range, which a backend may well report.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvane {

// Truncates toward zero; saturates to INT32_MIN / INT32_MAX outside the range
// (infinities included) and maps NaN to 0.
inline int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Both bounds are exact doubles. Anything above -2^31 - 1 and below 2^31
  // truncates into range.
  constexpr double kBelowMin = -2147483649.0;  // INT32_MIN - 1
  constexpr double kAboveMax = 2147483648.0;   // INT32_MAX + 1
  if (value <= kBelowMin) return std::numeric_limits<int32_t>::min();
  if (value >= kAboveMax) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace korvane
