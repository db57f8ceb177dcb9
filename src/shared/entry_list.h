// The 24 table entries, in table order: the one place where the order is written,
// shared by the plain library and the guarded one.
// Each row: table slot, operation (also the KorvaneTable field), entry type,
// result, parameters after the processor, arguments passed on.
#pragma once

#include "korvane64.h"

namespace korvane {

// One table entry as the constant lists hold it, whatever its real type.
using EntryFunction = void (*)();

// Slots 1 to 24: every slot but the processor's.
constexpr int kEntryCount = KORVANE_SLOT_COUNT - 1;

}  // namespace korvane

// Unwraps a parenthesised parameter list of the list below, "(, int32_t x)",
// into ", int32_t x".
#define KORVANE_STRIP(...) __VA_ARGS__

#define KORVANE_ENTRY_LIST(X)                                                                              \
  X(KORVANE_SLOT_RELEASE, Release, KorvaneReleaseFn, void, (), ())                                         \
  X(KORVANE_SLOT_OPEN_VIDEO, OpenVideo, KorvaneOpenVideoFn, bool, (, const char* name, int32_t attempts),  \
    (name, attempts))                                                                                      \
  X(KORVANE_SLOT_OPEN_CAMERA, OpenCamera, KorvaneOpenCameraFn, bool, (, int32_t index, int32_t attempts),  \
    (index, attempts))                                                                                     \
  X(KORVANE_SLOT_CLOSE_CAPTURE, CloseCapture, KorvaneCloseCaptureFn, void, (), ())                         \
  X(KORVANE_SLOT_GET_VIDEO_INFO, GetVideoInfo, KorvaneGetVideoInfoFn, void, (, VideoInfo * info), (info))  \
  X(KORVANE_SLOT_READ_FRAME, ReadFrame, KorvaneReadFrameFn, bool, (, ImageInfo * info), (info))            \
  X(KORVANE_SLOT_OPEN_WRITER, OpenWriter, KorvaneOpenWriterFn, bool,                                       \
    (, const char* path, int32_t fourcc, double fps, int32_t width, int32_t height, bool isColor),         \
    (path, fourcc, fps, width, height, isColor))                                                           \
  X(KORVANE_SLOT_CLOSE_WRITER, CloseWriter, KorvaneCloseWriterFn, void, (), ())                            \
  X(KORVANE_SLOT_WRITE_FRAME, WriteFrame, KorvaneWriteFrameFn, void, (), ())                               \
  X(KORVANE_SLOT_WRITE_IMAGE, WriteImage, KorvaneWriteImageFn, void, (, const ImageInfo* image), (image))  \
  X(KORVANE_SLOT_SET_POSITION_MSEC, SetPositionMsec, KorvaneSetPositionMsecFn, bool, (, double msec),      \
    (msec))                                                                                                \
  X(KORVANE_SLOT_SET_POSITION_FRAME, SetPositionFrame, KorvaneSetPositionFrameFn, bool,                    \
    (, int32_t frameIndex), (frameIndex))                                                                  \
  X(KORVANE_SLOT_SET_FPS, SetFps, KorvaneSetFpsFn, bool, (, double fps), (fps))                            \
  X(KORVANE_SLOT_FLIP_VERTICAL, FlipVertical, KorvaneFlipVerticalFn, void, (, ImageInfo * image), (image)) \
  X(KORVANE_SLOT_FLIP_HORIZONTAL, FlipHorizontal, KorvaneFlipHorizontalFn, void, (, ImageInfo * image),    \
    (image))                                                                                               \
  X(KORVANE_SLOT_INVERT, Invert, KorvaneInvertFn, void, (, ImageInfo * image), (image))                    \
  X(KORVANE_SLOT_DILATE, Dilate, KorvaneDilateFn, void, (, ImageInfo * image), (image))                    \
  X(KORVANE_SLOT_ERODE, Erode, KorvaneErodeFn, void, (, ImageInfo * image), (image))                       \
  X(KORVANE_SLOT_TO_GRAY, ToGray, KorvaneToGrayFn, void, (, ImageInfo * image), (image))                   \
  X(KORVANE_SLOT_THRESHOLD_OTSU, ThresholdOtsu, KorvaneThresholdOtsuFn, void, (, ImageInfo * image),       \
    (image))                                                                                               \
  X(KORVANE_SLOT_THRESHOLD_FIXED, ThresholdFixed, KorvaneThresholdFixedFn, void,                           \
    (, ImageInfo * image, int32_t level), (image, level))                                                  \
  X(KORVANE_SLOT_LABEL_COMPONENTS, LabelComponents, KorvaneLabelComponentsFn, void, (, ImageInfo * image), \
    (image))                                                                                               \
  X(KORVANE_SLOT_MASK_IN_RANGE, MaskInRange, KorvaneMaskInRangeFn, void,                                   \
    (, ImageInfo * image, const uint8_t* lower, const uint8_t* upper), (image, lower, upper))              \
  X(KORVANE_SLOT_DETECT_QR_CODE, DetectQrCode, KorvaneDetectQrCodeFn, bool,                                \
    (, ImageInfo * image, QrCodeResult * result), (image, result))
