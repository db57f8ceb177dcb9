// The checks of the entries that do not record: the capture entries, which go
// through as they are, and the image operations.
#include "entry_checks.h"

#include <string>

namespace korvane::guarded {
namespace {

// OpenCV's polylines takes thicknesses up to this (its MAX_THICKNESS).
constexpr int32_t kMaxThickness = 32767;

}  // namespace

// Release, the capture entries and the setters: nothing checked, nothing kept.
std::string RefuseRelease(const RecordingState&) { return {}; }
void KeepRelease(RecordingState&, bool) noexcept {}
std::string RefuseOpenVideo(const RecordingState&, const char*, int32_t) { return {}; }
void KeepOpenVideo(RecordingState&, bool, const char*, int32_t) noexcept {}
std::string RefuseOpenCamera(const RecordingState&, int32_t, int32_t) { return {}; }
void KeepOpenCamera(RecordingState&, bool, int32_t, int32_t) noexcept {}
std::string RefuseCloseCapture(const RecordingState&) { return {}; }
void KeepCloseCapture(RecordingState&, bool) noexcept {}
std::string RefuseGetVideoInfo(const RecordingState&, VideoInfo*) { return {}; }
void KeepGetVideoInfo(RecordingState&, bool, VideoInfo*) noexcept {}
std::string RefuseSetPositionMsec(const RecordingState&, double) { return {}; }
void KeepSetPositionMsec(RecordingState&, bool, double) noexcept {}
std::string RefuseSetPositionFrame(const RecordingState&, int32_t) { return {}; }
void KeepSetPositionFrame(RecordingState&, bool, int32_t) noexcept {}
std::string RefuseSetFps(const RecordingState&, double) { return {}; }
void KeepSetFps(RecordingState&, bool, double) noexcept {}

// The image operations keep nothing of their outcome.
std::string RefuseFlipVertical(const RecordingState&, ImageInfo*) { return {}; }
void KeepFlipVertical(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseFlipHorizontal(const RecordingState&, ImageInfo*) { return {}; }
void KeepFlipHorizontal(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseInvert(const RecordingState&, ImageInfo*) { return {}; }
void KeepInvert(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseDilate(const RecordingState&, ImageInfo*) { return {}; }
void KeepDilate(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseErode(const RecordingState&, ImageInfo*) { return {}; }
void KeepErode(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseToGray(const RecordingState&, ImageInfo*) { return {}; }
void KeepToGray(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseThresholdOtsu(const RecordingState&, ImageInfo*) { return {}; }
void KeepThresholdOtsu(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseThresholdFixed(const RecordingState&, ImageInfo*, int32_t) { return {}; }
void KeepThresholdFixed(RecordingState&, bool, ImageInfo*, int32_t) noexcept {}
std::string RefuseLabelComponents(const RecordingState&, ImageInfo*) { return {}; }
void KeepLabelComponents(RecordingState&, bool, ImageInfo*) noexcept {}
std::string RefuseMaskInRange(const RecordingState&, ImageInfo*, const uint8_t*, const uint8_t*) {
  return {};
}
void KeepMaskInRange(RecordingState&, bool, ImageInfo*, const uint8_t*, const uint8_t*) noexcept {}

// DetectQrCode stores the reading before it draws: the drawing options that
// OpenCV's drawing refuses are refused before anything is read or written.
std::string RefuseDetectQrCode(const RecordingState&, ImageInfo* image, QrCodeResult* result) {
  if (image == nullptr || result == nullptr) return "image or result is NULL";
  if (result->drawOutline != 0 &&
      (result->outlineThickness < 0 || result->outlineThickness > kMaxThickness)) {
    return "outlineThickness must be 0 to 32767 when drawOutline is set, got " +
           std::to_string(result->outlineThickness);
  }
  return {};
}
void KeepDetectQrCode(RecordingState&, bool, ImageInfo*, QrCodeResult*) noexcept {}

}  // namespace korvane::guarded
