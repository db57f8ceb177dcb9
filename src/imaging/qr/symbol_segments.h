// The segments of a QR symbol's bit stream, read from the image where a reader
// located it. ZBar and the WeChat decoder hand out a symbol's payload without
// saying which character set its ECI designators named; this reads them back.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// One data segment with the ECI in force where it stands (-1: none given yet).
struct SymbolSegment {
  enum class Mode { Numeric, Alphanumeric, Byte, Kanji };
  Mode mode;
  int eci;
  std::string bytes;  // digits and letters as ASCII, Kanji as Shift_JIS pairs
};

// Samples the module grid of the symbol whose outer corners are `corners` (its
// own top-left, top-right, bottom-right, bottom-left) in `gray`, dark or light
// modules, and parses its bit stream. Nothing when the grid does not sample
// cleanly: every codeword must pass the symbol's Reed-Solomon check, so what
// comes back is the symbol's own content.
std::optional<std::vector<SymbolSegment>> ReadSymbolSegments(const cv::Mat& gray,
                                                             const std::vector<cv::Point>& corners);

}  // namespace korvane
