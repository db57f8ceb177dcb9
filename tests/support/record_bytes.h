// "Left exactly as it was" for the records a host hands over (ImageInfo,
// VideoInfo, QrCodeResult): compared byte for byte, padding included, so a
// stray write into any byte shows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "korvane64.h"

namespace korvane_test {

template <typename Record>
inline constexpr bool kIsHostRecord =
    std::is_same_v<Record, ImageInfo> || std::is_same_v<Record, VideoInfo> ||
    std::is_same_v<Record, QrCodeResult>;

template <typename Record>
using RecordBytes = std::array<unsigned char, sizeof(Record)>;

template <typename Record>
RecordBytes<Record> BytesOf(const Record& record) {
  static_assert(kIsHostRecord<Record>, "for the records that cross the boundary");
  RecordBytes<Record> bytes;
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

// A record whose every byte, padding included, holds `fill`: what a host left
// in it before a call.
template <typename Record>
Record FilledRecord(unsigned char fill) {
  static_assert(kIsHostRecord<Record>, "for the records that cross the boundary");
  Record record;
  std::memset(&record, fill, sizeof record);
  return record;
}

// Success when every byte of `actual` equals `expected`; a failure names the
// first byte that differs.
template <typename Record>
::testing::AssertionResult SameBytes(const Record& actual, const Record& expected) {
  const RecordBytes<Record> a = BytesOf(actual), e = BytesOf(expected);
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != e[i]) {
      return ::testing::AssertionFailure()
             << "byte " << i << " of " << sizeof(Record) << " is " << int(a[i]) << ", was " << int(e[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvane_test
