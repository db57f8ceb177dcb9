#include "contact_sheet.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "images.h"

namespace demo {
namespace {

constexpr int kColumns = 4;
constexpr int kTileWidth = 240;
constexpr int kTileHeight = 180;
constexpr int kCaptionHeight = 26;
constexpr int kGap = 8;

const cv::Scalar kBackground(48, 48, 48);

}  // namespace

cv::Mat MakeContactSheet(const std::vector<SheetTile>& tiles) {
  const int count = static_cast<int>(tiles.size());
  const int columns = std::max(1, std::min(kColumns, count));
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int cellHeight = kTileHeight + kCaptionHeight;
  cv::Mat sheet(kGap + rows * (cellHeight + kGap), kGap + columns * (kTileWidth + kGap), CV_8UC3,
                kBackground);

  for (int i = 0; i < count; ++i) {
    const cv::Point cell(kGap + (i % columns) * (kTileWidth + kGap),
                         kGap + (i / columns) * (cellHeight + kGap));
    const cv::Mat& source = tiles[i].image;
    if (!source.empty()) {
      const double scale = std::min(static_cast<double>(kTileWidth) / source.cols,
                                    static_cast<double>(kTileHeight) / source.rows);
      const cv::Size fitted(std::max(1, static_cast<int>(source.cols * scale)),
                            std::max(1, static_cast<int>(source.rows * scale)));
      cv::Mat shown;
      cv::resize(ToDisplayable(source), shown, fitted, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_NEAREST);
      const cv::Point offset(cell.x + (kTileWidth - fitted.width) / 2,
                             cell.y + (kTileHeight - fitted.height) / 2);
      shown.copyTo(sheet(cv::Rect(offset, fitted)));
    }
    std::string label = tiles[i].label;
    int baseline = 0;
    while (label.size() > 3 &&
           cv::getTextSize(label, cv::FONT_HERSHEY_SIMPLEX, 0.5, 1, &baseline).width > kTileWidth)
      label = label.substr(0, label.size() - 4) + "..";
    cv::putText(sheet, label, cv::Point(cell.x + 2, cell.y + kTileHeight + 18), cv::FONT_HERSHEY_SIMPLEX, 0.5,
                cv::Scalar(235, 235, 235), 1, cv::LINE_AA);
  }
  return sheet;
}

}  // namespace demo
