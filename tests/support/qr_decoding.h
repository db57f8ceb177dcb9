// Whether DetectQrCode can return a text in the library under test. A build
// whose OpenCV has no QR decoding library and that has no fallback reader finds
// no text at all (CMake warns about it); tests that need a decode skip there
// with
//   if (!kLibraryDecodesQr) GTEST_SKIP() << kNoQrDecodeReason;
// and those that do not still run there.
#pragma once

#include <gtest/gtest.h>

#ifndef KORVANE_LIBRARY_DECODES_QR
#  error \
      "KORVANE_LIBRARY_DECODES_QR comes from korvane_add_test (KORVANE_QR_CAN_DECODE in src/qr_readers.cmake)"
#endif

namespace korvane_test {

inline constexpr bool kLibraryDecodesQr = KORVANE_LIBRARY_DECODES_QR != 0;

inline constexpr const char* kNoQrDecodeReason =
    "DetectQrCode cannot decode in this build: no QR reader that decodes was built in";

}  // namespace korvane_test
