/* A stand-in for the guarded library, for the host language tests:
 * - its bool entries answer false with the upper bytes of the return register
 *   dirty. The x86-64 C convention defines only the low byte of a returned
 *   bool, so a host that reads more than that byte sees these falses as true;
 * - WriteFrame leaves a refusal and ThresholdFixed an OpenCV error, each with
 *   known texts and numbers, for TakeLastError to hand out;
 * - every other entry does nothing and leaves no error.
 *
 * The bool entries are declared here as returning int32_t: the value's low
 * byte is 0, its upper bytes are not, which is what a real C bool function may
 * leave in the register. */
#include <string.h>

#include "korvane64_guarded.h"

#if defined(__GNUC__)
#  define STUB_EXPORT __attribute__((visibility("default")))
#else
#  define STUB_EXPORT
#endif

#define DIRTY_FALSE ((int32_t)0x7FFFFF00)

static int processorStandIn;

static const KorvaneError noError = {KORVANE_ERROR_NONE, -1, 0, 0, "", "", ""};
static KorvaneError pending = {KORVANE_ERROR_NONE, -1, 0, 0, "", "", ""};

static void Nothing(KorvaneProcessor* processor) { (void)processor; }
static void RefuseFrame(KorvaneProcessor* processor) {
  (void)processor;
  const KorvaneError refusal = {KORVANE_ERROR_REFUSED,
                                KORVANE_SLOT_WRITE_FRAME,
                                0,
                                0,
                                "writer expects 64x48 frames with 3 channels, got 640x480 with 3",
                                "",
                                ""};
  pending = refusal;
}
static void NothingToInfo(KorvaneProcessor* processor, VideoInfo* info) { (void)processor, (void)info; }
static void NothingToImage(KorvaneProcessor* processor, ImageInfo* image) { (void)processor, (void)image; }
static void NothingWithImage(KorvaneProcessor* processor, const ImageInfo* image) {
  (void)processor, (void)image;
}
static void RaiseAtLevel(KorvaneProcessor* processor, ImageInfo* image, int32_t level) {
  (void)processor, (void)image, (void)level;
  const KorvaneError raised = {
      KORVANE_ERROR_OPENCV,        KORVANE_SLOT_THRESHOLD_FIXED,      -2, 1555, "stub reason",
      "double cv::threshold(...)", "./modules/imgproc/src/thresh.cpp"};
  pending = raised;
}
static void NothingInRange(KorvaneProcessor* processor, ImageInfo* image, const uint8_t* lower,
                           const uint8_t* upper) {
  (void)processor, (void)image, (void)lower, (void)upper;
}

static int32_t OpenVideo(KorvaneProcessor* processor, const char* name, int32_t attempts) {
  (void)processor, (void)name, (void)attempts;
  return DIRTY_FALSE;
}
static int32_t OpenCamera(KorvaneProcessor* processor, int32_t index, int32_t attempts) {
  (void)processor, (void)index, (void)attempts;
  return DIRTY_FALSE;
}
static int32_t ReadFrame(KorvaneProcessor* processor, ImageInfo* info) {
  (void)processor, (void)info;
  return DIRTY_FALSE;
}
static int32_t OpenWriter(KorvaneProcessor* processor, const char* path, int32_t fourcc, double fps,
                          int32_t width, int32_t height, bool isColor) {
  (void)processor, (void)path, (void)fourcc, (void)fps, (void)width, (void)height, (void)isColor;
  return DIRTY_FALSE;
}
static int32_t SetPositionMsec(KorvaneProcessor* processor, double msec) {
  (void)processor, (void)msec;
  return DIRTY_FALSE;
}
static int32_t SetPositionFrame(KorvaneProcessor* processor, int32_t frameIndex) {
  (void)processor, (void)frameIndex;
  return DIRTY_FALSE;
}
static int32_t SetFps(KorvaneProcessor* processor, double fps) {
  (void)processor, (void)fps;
  return DIRTY_FALSE;
}
static int32_t DetectQrCode(KorvaneProcessor* processor, ImageInfo* image, QrCodeResult* result) {
  (void)processor, (void)image, (void)result;
  return DIRTY_FALSE;
}

/* Entries of every type kept as one function type; each is copied into its
 * pointer-sized slot byte for byte, as a host reads it back. */
typedef void (*AnyFunction)(void);
#define SLOT(function) ((AnyFunction)(function))
KORVANE_STATIC_ASSERT(sizeof(AnyFunction) == sizeof(void*), function_pointers_fill_a_slot);

STUB_EXPORT int32_t KORVANE_CALL CreateGuardedInstance(void** table, int32_t count) {
  if (table == NULL || count < 1) return KORVANE_SLOT_COUNT;
  if (count < KORVANE_SLOT_COUNT) return 0;
  const AnyFunction entries[KORVANE_SLOT_COUNT] = {
      [KORVANE_SLOT_RELEASE] = SLOT(Nothing),
      [KORVANE_SLOT_OPEN_VIDEO] = SLOT(OpenVideo),
      [KORVANE_SLOT_OPEN_CAMERA] = SLOT(OpenCamera),
      [KORVANE_SLOT_CLOSE_CAPTURE] = SLOT(Nothing),
      [KORVANE_SLOT_GET_VIDEO_INFO] = SLOT(NothingToInfo),
      [KORVANE_SLOT_READ_FRAME] = SLOT(ReadFrame),
      [KORVANE_SLOT_OPEN_WRITER] = SLOT(OpenWriter),
      [KORVANE_SLOT_CLOSE_WRITER] = SLOT(Nothing),
      [KORVANE_SLOT_WRITE_FRAME] = SLOT(RefuseFrame),
      [KORVANE_SLOT_WRITE_IMAGE] = SLOT(NothingWithImage),
      [KORVANE_SLOT_SET_POSITION_MSEC] = SLOT(SetPositionMsec),
      [KORVANE_SLOT_SET_POSITION_FRAME] = SLOT(SetPositionFrame),
      [KORVANE_SLOT_SET_FPS] = SLOT(SetFps),
      [KORVANE_SLOT_FLIP_VERTICAL] = SLOT(NothingToImage),
      [KORVANE_SLOT_FLIP_HORIZONTAL] = SLOT(NothingToImage),
      [KORVANE_SLOT_INVERT] = SLOT(NothingToImage),
      [KORVANE_SLOT_DILATE] = SLOT(NothingToImage),
      [KORVANE_SLOT_ERODE] = SLOT(NothingToImage),
      [KORVANE_SLOT_TO_GRAY] = SLOT(NothingToImage),
      [KORVANE_SLOT_THRESHOLD_OTSU] = SLOT(NothingToImage),
      [KORVANE_SLOT_THRESHOLD_FIXED] = SLOT(RaiseAtLevel),
      [KORVANE_SLOT_LABEL_COMPONENTS] = SLOT(NothingToImage),
      [KORVANE_SLOT_MASK_IN_RANGE] = SLOT(NothingInRange),
      [KORVANE_SLOT_DETECT_QR_CODE] = SLOT(DetectQrCode),
  };
  table[KORVANE_SLOT_PROCESSOR] = &processorStandIn;
  for (int slot = KORVANE_SLOT_RELEASE; slot < KORVANE_SLOT_COUNT; slot++)
    memcpy(&table[slot], &entries[slot], sizeof(void*));
  return KORVANE_SLOT_COUNT;
}

STUB_EXPORT int32_t KORVANE_CALL TakeLastError(KorvaneProcessor* processor, KorvaneError* error) {
  (void)processor;
  int32_t kind = pending.kind;
  if (error != NULL) *error = pending;
  pending = noError;
  return kind;
}
