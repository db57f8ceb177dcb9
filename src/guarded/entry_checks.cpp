// The checks of the entries that do not record: the capture entries, and the
// image operations, which take only images whose record can be read and whose
// type OpenCV reads as given.
#include "entry_checks.h"

#include <climits>
#include <string>

namespace korvane::guarded {
namespace {

// OpenCV's polylines takes thicknesses up to this (its MAX_THICKNESS).
constexpr int32_t kMaxThickness = 32767;
// The longest sides OpenCV's labelling and QR reading take, measured on a row
// and a column of 8-bit pixels (guarded_image_input_test): a side of
// 2147483647 made connectedComponentsWithStats raise "cannot create
// std::vector larger than max_size()"; QR reading raised from cv::resize
// ("k < ssize*2") at 2147483647 and std::bad_array_new_length from
// 1073741823 on.
constexpr int32_t kMaxLabelledSide = INT32_MAX - 1;
constexpr int32_t kMaxQrSide = 1073741822;
// cv::flip mirrors a row of 2147483647 pixels into zeros (the same test).
constexpr int32_t kMaxMirroredWidth = INT32_MAX - 1;
// cv::dilate and cv::erode keep a row and its border (two pixels for the 3x3
// kernel) in a buffer sized in an int: "vector::_M_default_append" for rows
// of 2147483582 8UC1 pixels and 1073741761 8UC2 ones. The bound keeps those
// bytes plus 128 within an int, a little below the first measured failure.
constexpr int64_t kMaxMorphologyRowBytes = int64_t{INT32_MAX} - 128;

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string LongSideRefusal(const ImageInfo& image, int32_t maxSide, const char* operation) {
  if (image.width <= maxSide && image.height <= maxSide) return {};
  return std::string(operation) + " takes sides up to " + std::to_string(maxSide) + ", got " +
         Size(image.width, image.height) + ": OpenCV's sizes overflow beyond";
}

// Each failed attempt of an open takes 35 to 100 ms (CPU time in OpenCV's
// backends) and leaves about 165 kB inside them, as a direct
// cv::VideoCapture::open does (bench/open_attempts_bench): one call makes at
// most this many, 4 to 10 s.
constexpr int32_t kMaxAttempts = 100;

std::string AttemptsRefusal(int32_t attempts) {
  if (attempts <= kMaxAttempts) return {};
  return "attempts must be at most 100, got " + std::to_string(attempts) +
         ": each failed attempt takes 35 to 100 ms and OpenCV keeps about 165 kB of it; call again to try "
         "longer";
}

std::string MorphologyRowRefusal(const ImageInfo& image, const char* operation) {
  // Channels times the bytes of the depth (1 1 2 2 4 4 8 2 for depths 0 to 7).
  const int64_t elementBytes = int64_t{(image.type >> 3) + 1} * ((0x28442211 >> ((image.type & 7) * 4)) & 15);
  if ((int64_t{image.width} + 2) * elementBytes <= kMaxMorphologyRowBytes) return {};
  return std::string(operation) + " takes rows of at most " + std::to_string(kMaxMorphologyRowBytes) +
         " bytes with their border of 2 pixels, got " + Size(image.width, image.height) + " of " +
         std::to_string(elementBytes) + "-byte pixels: OpenCV's row buffer overflows beyond";
}

// The host's image as an image operation wraps it.
std::string ImageRefusal(const ImageInfo* image) {
  if (image == nullptr) return "image is NULL";
  return ImageTypeRefusal(image->type);
}

}  // namespace

std::string ImageTypeRefusal(int32_t type) {
  if (type >= 0 && type <= 0xFFF) return {};
  return "image type " + std::to_string(type) +
         " is not an OpenCV element type: 0 to 4095, depth + 8 x (channels - 1)";
}

// Release, the capture entries and the setters: names and records that can
// be read and written, a bounded number of attempts; nothing kept.
std::string RefuseRelease(const RecordingState&) { return {}; }
void KeepRelease(RecordingState&, bool) noexcept {}
std::string RefuseOpenVideo(const RecordingState&, const char* name, int32_t attempts) {
  if (name == nullptr) return "name is NULL";
  return AttemptsRefusal(attempts);
}
void KeepOpenVideo(RecordingState&, bool, const char*, int32_t) noexcept {}
std::string RefuseOpenCamera(const RecordingState&, int32_t, int32_t attempts) {
  return AttemptsRefusal(attempts);
}
void KeepOpenCamera(RecordingState&, bool, int32_t, int32_t) noexcept {}
std::string RefuseCloseCapture(const RecordingState&) { return {}; }
void KeepCloseCapture(RecordingState&, bool) noexcept {}
std::string RefuseGetVideoInfo(const RecordingState&, VideoInfo* info) {
  return info == nullptr ? "info is NULL" : std::string();
}
void KeepGetVideoInfo(RecordingState&, bool, VideoInfo*) noexcept {}
std::string RefuseSetPositionMsec(const RecordingState&, double) { return {}; }
void KeepSetPositionMsec(RecordingState&, bool, double) noexcept {}
std::string RefuseSetPositionFrame(const RecordingState&, int32_t) { return {}; }
void KeepSetPositionFrame(RecordingState&, bool, int32_t) noexcept {}
std::string RefuseSetFps(const RecordingState&, double) { return {}; }
void KeepSetFps(RecordingState&, bool, double) noexcept {}

// The image operations check the image and keep nothing of their outcome.
std::string RefuseFlipVertical(const RecordingState&, ImageInfo* image) { return ImageRefusal(image); }
void KeepFlipVertical(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseFlipHorizontal(const RecordingState&, ImageInfo* image) {
  if (std::string refusal = ImageRefusal(image); !refusal.empty()) return refusal;
  if (image->width <= kMaxMirroredWidth) return {};
  return "FlipHorizontal takes rows of at most 2147483646 pixels, got " + Size(image->width, image->height) +
         ": OpenCV's flip mirrors longer ones wrongly";
}
void KeepFlipHorizontal(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseInvert(const RecordingState&, ImageInfo* image) { return ImageRefusal(image); }
void KeepInvert(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseDilate(const RecordingState&, ImageInfo* image) {
  if (std::string refusal = ImageRefusal(image); !refusal.empty()) return refusal;
  return MorphologyRowRefusal(*image, "Dilate");
}
void KeepDilate(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseErode(const RecordingState&, ImageInfo* image) {
  if (std::string refusal = ImageRefusal(image); !refusal.empty()) return refusal;
  return MorphologyRowRefusal(*image, "Erode");
}
void KeepErode(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseToGray(const RecordingState&, ImageInfo* image) { return ImageRefusal(image); }
void KeepToGray(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseThresholdOtsu(const RecordingState&, ImageInfo* image) { return ImageRefusal(image); }
void KeepThresholdOtsu(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseThresholdFixed(const RecordingState&, ImageInfo* image, int32_t) {
  return ImageRefusal(image);
}
void KeepThresholdFixed(RecordingState&, bool, ImageInfo*, int32_t) noexcept {}
std::string RefuseLabelComponents(const RecordingState&, ImageInfo* image) {
  if (std::string refusal = ImageRefusal(image); !refusal.empty()) return refusal;
  return LongSideRefusal(*image, kMaxLabelledSide, "LabelComponents");
}
void KeepLabelComponents(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseMaskInRange(const RecordingState&, ImageInfo* image, const uint8_t* lower,
                              const uint8_t* upper) {
  if (lower == nullptr || upper == nullptr) return "lower or upper is NULL";
  return ImageRefusal(image);
}
void KeepMaskInRange(RecordingState&, bool, ImageInfo*, const uint8_t*, const uint8_t*) noexcept {}

// DetectQrCode stores the reading before it draws: the drawing options that
// OpenCV's drawing refuses are refused before anything is read or written.
std::string RefuseDetectQrCode(const RecordingState&, ImageInfo* image, QrCodeResult* result) {
  if (image == nullptr || result == nullptr) return "image or result is NULL";
  if (std::string refusal = ImageTypeRefusal(image->type); !refusal.empty()) return refusal;
  if (std::string refusal = LongSideRefusal(*image, kMaxQrSide, "DetectQrCode"); !refusal.empty())
    return refusal;
  if (result->drawOutline != 0 &&
      (result->outlineThickness < 0 || result->outlineThickness > kMaxThickness)) {
    return "outlineThickness must be 0 to 32767 when drawOutline is set, got " +
           std::to_string(result->outlineThickness);
  }
  return {};
}
void KeepDetectQrCode(RecordingState&, bool, ImageInfo*, QrCodeResult*) noexcept {}

}  // namespace korvane::guarded
