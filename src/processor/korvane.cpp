// Processor lifetime and the description of result images.
#include "korvane.h"

namespace korvane {

void Korvane::Release() { delete this; }

Korvane::~Korvane() {
  // The QR buffers are the only memory held by hand. The members then go in
  // reverse declaration order: images, then the writer (which completes an open
  // file), then the source.
  delete[] qrResult.text;
  delete[] qrResult.pointsX;
  delete[] qrResult.pointsY;
}

void Korvane::DescribeImage(const cv::Mat& image, ImageInfo* info) {
  info->type = image.type();
  info->depth = image.depth();
  info->channels = image.channels();
  info->width = image.cols;
  info->height = image.rows;
  info->continuous = image.isContinuous() ? 1 : 0;
  info->data = image.data;
}

}  // namespace korvane
