// One PNG to glance at: the input and every result side by side, labelled.
#pragma once

#include <opencv2/core/mat.hpp>
#include <string>
#include <vector>

namespace demo {

struct SheetTile {
  std::string label;
  cv::Mat image;  // any depth or channel count; shown as 8-bit colour
};

// Tiles of one size in rows of up to four, each scaled to fit and captioned.
cv::Mat MakeContactSheet(const std::vector<SheetTile>& tiles);

}  // namespace demo
