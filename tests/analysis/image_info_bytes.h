// The raw bytes of an ImageInfo, for "left exactly as it was" checks.
#pragma once

#include <array>
#include <cstring>

#include "korvane64.h"

namespace korvane_test {

using ImageInfoBytes = std::array<unsigned char, sizeof(ImageInfo)>;

inline ImageInfoBytes BytesOf(const ImageInfo& info) {
  ImageInfoBytes bytes;
  std::memcpy(bytes.data(), &info, sizeof info);
  return bytes;
}

}  // namespace korvane_test
