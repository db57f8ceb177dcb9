/*
 * korvane64.h - the C interface of the Korvane64 image and video library.
 *
 * Korvane64 is loaded at run time. The host looks up one exported function,
 * CreateInstance, which creates a processor and fills a table of 25 pointer-sized
 * slots: slot 0 holds the processor (an opaque pointer), slots 1 to 24 the entry
 * functions. Every entry takes the processor as its first argument.
 *
 * Ownership and lifetime
 * - The host owns the table, its input pixels and its records (ImageInfo,
 *   VideoInfo, QrCodeResult). Input pixels are read in place while a call runs;
 *   they are never copied, written or retained.
 * - The processor owns every result image. An operation rewrites the host's
 *   ImageInfo to describe its result; that description stays valid until the same
 *   operation runs again on the same processor (ThresholdOtsu and ThresholdFixed
 *   count as one: they share their result) or until the processor is released.
 * - QR text and corner arrays belong to the processor too. They stay valid until
 *   the next DetectQrCode call that decodes a code, or until release.
 * - Release each processor exactly once (KORVANE_SLOT_RELEASE), before unloading
 *   the library. Every pointer obtained through it is invalid afterwards.
 *
 * Failure contract
 * - CreateInstance returns 25 (done, or the table size asked for) or 0 (table too
 *   small, or the processor could not be created; the table is then untouched).
 * - OpenVideo, OpenCamera, ReadFrame, OpenWriter, the three setters and
 *   DetectQrCode answer with a one-byte bool. The other entries report nothing.
 * - The library checks input only where OpenCV would crash on it
 *   (LabelComponents on an image without pixels, MaskInRange on half floats),
 *   and refuses it with a cv::Exception as OpenCV refuses other input. What
 *   OpenCV refuses raises OpenCV's C++ exception (cv::Exception), which passes
 *   through the entry unchanged to the caller; a failed allocation raises
 *   std::bad_alloc the same way. Call the entries from code that can receive
 *   C++ exceptions, or validate inputs first (the guarded table of
 *   korvane64_guarded.h catches them all).
 *   When an image operation raises, the host's ImageInfo keeps its input values.
 * - A processor serves one call at a time; distinct processors may be used from
 *   distinct threads at once.
 *
 * The slot order and the record layouts are the binary interface: they never change.
 */
#ifndef KORVANE64_H
#define KORVANE64_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  define KORVANE_CALL __cdecl
#  if defined(Korvane64_EXPORTS)
#    define KORVANE_API __declspec(dllexport)
#  else
#    define KORVANE_API __declspec(dllimport)
#  endif
#else
#  define KORVANE_CALL
#  if defined(Korvane64_EXPORTS)
#    define KORVANE_API __attribute__((visibility("default")))
#  else
#    define KORVANE_API
#  endif
#endif

/* The formatter would split the # that makes name a string. */
/* clang-format off */
#if defined(__cplusplus)
#  define KORVANE_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define KORVANE_STATIC_ASSERT(cond, name) _Static_assert(cond, #name)
#else /* C99: a negative array size stops the build */
#  define KORVANE_STATIC_ASSERT(cond, name) typedef char korvane_assert_##name[(cond) ? 1 : -1]
#endif
/* clang-format on */

/*
 * Pixel types for ImageInfo.type, with OpenCV's numbering: depth + 8 x
 * (channels - 1), as CV_MAKETYPE forms it (KORVANE_8UC3 is CV_8UC3, 16).
 */
#define KORVANE_8U 0
#define KORVANE_8S 1
#define KORVANE_16U 2
#define KORVANE_16S 3
#define KORVANE_32S 4
#define KORVANE_32F 5
#define KORVANE_64F 6
#define KORVANE_16F 7
#define KORVANE_MAKETYPE(depth, channels) ((depth) + (((channels)-1) << 3))

#define KORVANE_8UC1 KORVANE_MAKETYPE(KORVANE_8U, 1)
#define KORVANE_8UC2 KORVANE_MAKETYPE(KORVANE_8U, 2)
#define KORVANE_8UC3 KORVANE_MAKETYPE(KORVANE_8U, 3)
#define KORVANE_8UC4 KORVANE_MAKETYPE(KORVANE_8U, 4)
#define KORVANE_8SC1 KORVANE_MAKETYPE(KORVANE_8S, 1)
#define KORVANE_8SC2 KORVANE_MAKETYPE(KORVANE_8S, 2)
#define KORVANE_8SC3 KORVANE_MAKETYPE(KORVANE_8S, 3)
#define KORVANE_8SC4 KORVANE_MAKETYPE(KORVANE_8S, 4)
#define KORVANE_16UC1 KORVANE_MAKETYPE(KORVANE_16U, 1)
#define KORVANE_16UC2 KORVANE_MAKETYPE(KORVANE_16U, 2)
#define KORVANE_16UC3 KORVANE_MAKETYPE(KORVANE_16U, 3)
#define KORVANE_16UC4 KORVANE_MAKETYPE(KORVANE_16U, 4)
#define KORVANE_16SC1 KORVANE_MAKETYPE(KORVANE_16S, 1)
#define KORVANE_16SC2 KORVANE_MAKETYPE(KORVANE_16S, 2)
#define KORVANE_16SC3 KORVANE_MAKETYPE(KORVANE_16S, 3)
#define KORVANE_16SC4 KORVANE_MAKETYPE(KORVANE_16S, 4)
#define KORVANE_32SC1 KORVANE_MAKETYPE(KORVANE_32S, 1)
#define KORVANE_32SC2 KORVANE_MAKETYPE(KORVANE_32S, 2)
#define KORVANE_32SC3 KORVANE_MAKETYPE(KORVANE_32S, 3)
#define KORVANE_32SC4 KORVANE_MAKETYPE(KORVANE_32S, 4)
#define KORVANE_32FC1 KORVANE_MAKETYPE(KORVANE_32F, 1)
#define KORVANE_32FC2 KORVANE_MAKETYPE(KORVANE_32F, 2)
#define KORVANE_32FC3 KORVANE_MAKETYPE(KORVANE_32F, 3)
#define KORVANE_32FC4 KORVANE_MAKETYPE(KORVANE_32F, 4)
#define KORVANE_64FC1 KORVANE_MAKETYPE(KORVANE_64F, 1)
#define KORVANE_64FC2 KORVANE_MAKETYPE(KORVANE_64F, 2)
#define KORVANE_64FC3 KORVANE_MAKETYPE(KORVANE_64F, 3)
#define KORVANE_64FC4 KORVANE_MAKETYPE(KORVANE_64F, 4)
#define KORVANE_16FC1 KORVANE_MAKETYPE(KORVANE_16F, 1)
#define KORVANE_16FC2 KORVANE_MAKETYPE(KORVANE_16F, 2)
#define KORVANE_16FC3 KORVANE_MAKETYPE(KORVANE_16F, 3)
#define KORVANE_16FC4 KORVANE_MAKETYPE(KORVANE_16F, 4)

/* The names the C# and Pascal hosts use for the common 8-bit images. */
#define KORVANE_GRAY8 KORVANE_8UC1 /* one channel */
#define KORVANE_BGR8 KORVANE_8UC3  /* blue, green, red: OpenCV's colour order */
#define KORVANE_BGRA8 KORVANE_8UC4 /* blue, green, red, alpha */

/* OpenWriter's codec code from four characters, packed as OpenCV's
 * VideoWriter::fourcc packs it: KORVANE_FOURCC('M', 'J', 'P', 'G'). */
#define KORVANE_FOURCC(c1, c2, c3, c4)                                                                    \
  ((int32_t)((uint32_t)(uint8_t)(c1) | ((uint32_t)(uint8_t)(c2) << 8) | ((uint32_t)(uint8_t)(c3) << 16) | \
             ((uint32_t)(uint8_t)(c4) << 24)))

#ifdef __cplusplus
extern "C" {
#endif

/** The processor: opaque to the host, passed back unchanged to every entry. */
typedef struct KorvaneProcessor KorvaneProcessor;

/** Positions in the function table. Part of the binary interface: never reordered. */
typedef enum KorvaneSlot {
  KORVANE_SLOT_PROCESSOR = 0,
  KORVANE_SLOT_RELEASE = 1,
  KORVANE_SLOT_OPEN_VIDEO = 2,
  KORVANE_SLOT_OPEN_CAMERA = 3,
  KORVANE_SLOT_CLOSE_CAPTURE = 4,
  KORVANE_SLOT_GET_VIDEO_INFO = 5,
  KORVANE_SLOT_READ_FRAME = 6,
  KORVANE_SLOT_OPEN_WRITER = 7,
  KORVANE_SLOT_CLOSE_WRITER = 8,
  KORVANE_SLOT_WRITE_FRAME = 9,
  KORVANE_SLOT_WRITE_IMAGE = 10,
  KORVANE_SLOT_SET_POSITION_MSEC = 11,
  KORVANE_SLOT_SET_POSITION_FRAME = 12,
  KORVANE_SLOT_SET_FPS = 13,
  KORVANE_SLOT_FLIP_VERTICAL = 14,
  KORVANE_SLOT_FLIP_HORIZONTAL = 15,
  KORVANE_SLOT_INVERT = 16,
  KORVANE_SLOT_DILATE = 17,
  KORVANE_SLOT_ERODE = 18,
  KORVANE_SLOT_TO_GRAY = 19,
  KORVANE_SLOT_THRESHOLD_OTSU = 20,
  KORVANE_SLOT_THRESHOLD_FIXED = 21,
  KORVANE_SLOT_LABEL_COMPONENTS = 22,
  KORVANE_SLOT_MASK_IN_RANGE = 23,
  KORVANE_SLOT_DETECT_QR_CODE = 24,
  KORVANE_SLOT_COUNT = 25 /**< slots a table needs; also CreateInstance's size answer */
} KorvaneSlot;

/**
 * An image in memory (32 bytes). In: the library reads type, width, height and
 * data; rows must be packed (row r starts at data + r * width * element size).
 * Out: every field but the padding is rewritten to describe a result.
 */
typedef struct ImageInfo {
  int32_t type;        /**< OpenCV element type (KORVANE_8UC3, ...): depth + 8 * (channels - 1) */
  int32_t depth;       /**< 0 8U, 1 8S, 2 16U, 3 16S, 4 32S, 5 32F, 6 64F, 7 16F */
  int32_t channels;    /**< 1 to 512; read on input by MaskInRange only */
  int32_t width;       /**< columns */
  int32_t height;      /**< rows */
  uint8_t continuous;  /**< non-zero: rows are packed without gaps */
  uint8_t reserved[3]; /**< never read or written by the library */
  void* data;          /**< first byte of the first row */
} ImageInfo;

/** Properties of the open video source (24 bytes), filled by GetVideoInfo. */
typedef struct VideoInfo {
  int32_t width;       /**< frame width, truncated toward zero */
  int32_t height;      /**< frame height, truncated toward zero */
  int32_t frameCount;  /**< frames in the source, truncated toward zero */
  uint8_t reserved[4]; /**< never written by the library */
  double fps;          /**< frames per second, as the source reports it */
} VideoInfo;

/**
 * QR code result (out) and drawing options (in), 72 bytes. Both directions are
 * used only when DetectQrCode returns true; otherwise no byte is read or written.
 * Colours are three bytes in red, green, blue order.
 */
typedef struct QrCodeResult {
  int32_t textLength; /**< out: bytes of decoded text */
  uint8_t reserved0[4];
  const char* text;   /**< out: textLength bytes, no terminating zero */
  int32_t pointCount; /**< out: number of corner points */
  uint8_t reserved1[4];
  const int32_t* pointsX; /**< out: pointCount x coordinates (columns) */
  const int32_t* pointsY; /**< out: pointCount y coordinates (rows) */
  uint8_t drawOutline;    /**< in: non-zero draws the closed outline */
  uint8_t reserved2[3];
  int32_t outlineThickness; /**< in: outline thickness in pixels */
  uint8_t drawText;         /**< in: non-zero draws the text at the first corner */
  uint8_t reserved3[7];
  double textScale;        /**< in: font scale of the drawn text */
  uint8_t outlineColor[3]; /**< in: red, green, blue */
  uint8_t textColor[3];    /**< in: red, green, blue */
  uint8_t reserved4[2];
} QrCodeResult;

/* Entry function types, processor first. bool is one byte. */
/** Closes an open writer (completing its file) and source, frees every result; once per processor. */
typedef void(KORVANE_CALL* KorvaneReleaseFn)(KorvaneProcessor* processor);
/** Opens a named source (a file) with up to attempts tries; true when open. */
typedef bool(KORVANE_CALL* KorvaneOpenVideoFn)(KorvaneProcessor* processor, const char* name,
                                               int32_t attempts);
/** Opens camera index with up to attempts tries; true when open. */
typedef bool(KORVANE_CALL* KorvaneOpenCameraFn)(KorvaneProcessor* processor, int32_t index, int32_t attempts);
/** Closes the source if it is open; the description of the frame read last stays valid. */
typedef void(KORVANE_CALL* KorvaneCloseCaptureFn)(KorvaneProcessor* processor);
/** Fills width, height, frame count and fps of the source. */
typedef void(KORVANE_CALL* KorvaneGetVideoInfoFn)(KorvaneProcessor* processor, VideoInfo* info);
/** Reads the next frame and describes it in info; false (info untouched) at the end. */
typedef bool(KORVANE_CALL* KorvaneReadFrameFn)(KorvaneProcessor* processor, ImageInfo* info);
/** Opens a video file for writing; fourcc packed as OpenCV packs it. True when open. */
typedef bool(KORVANE_CALL* KorvaneOpenWriterFn)(KorvaneProcessor* processor, const char* path, int32_t fourcc,
                                                double fps, int32_t width, int32_t height, bool isColor);
/** Closes the video file if one is open, completing it. */
typedef void(KORVANE_CALL* KorvaneCloseWriterFn)(KorvaneProcessor* processor);
/** Appends the frame ReadFrame read last. */
typedef void(KORVANE_CALL* KorvaneWriteFrameFn)(KorvaneProcessor* processor);
/** Appends the host's image; the record and pixels are not changed. */
typedef void(KORVANE_CALL* KorvaneWriteImageFn)(KorvaneProcessor* processor, const ImageInfo* image);
/** Moves the source to msec milliseconds; true when the source accepted it. */
typedef bool(KORVANE_CALL* KorvaneSetPositionMsecFn)(KorvaneProcessor* processor, double msec);
/** Makes frameIndex (from 0) the next frame to read; true when the source accepted it. */
typedef bool(KORVANE_CALL* KorvaneSetPositionFrameFn)(KorvaneProcessor* processor, int32_t frameIndex);
/** Sets the source's frame rate; true when the source accepted it. */
typedef bool(KORVANE_CALL* KorvaneSetFpsFn)(KorvaneProcessor* processor, double fps);
/** Image operations: read the described image, rewrite image to describe the result. */
typedef void(KORVANE_CALL* KorvaneImageOpFn)(KorvaneProcessor* processor, ImageInfo* image);
typedef KorvaneImageOpFn KorvaneFlipVerticalFn;   /**< rows in reverse order (upside down) */
typedef KorvaneImageOpFn KorvaneFlipHorizontalFn; /**< columns in reverse order (mirrored) */
typedef KorvaneImageOpFn KorvaneInvertFn;         /**< every bit of every element inverted */
typedef KorvaneImageOpFn KorvaneDilateFn;         /**< maximum over each 3x3 neighbourhood */
typedef KorvaneImageOpFn KorvaneErodeFn;          /**< minimum over each 3x3 neighbourhood */
typedef KorvaneImageOpFn KorvaneToGrayFn;         /**< blue, green, red (and alpha) channels to one gray */
typedef KorvaneImageOpFn KorvaneThresholdOtsuFn;  /**< 255 above the level Otsu's method picks, 0 elsewhere */
/** Binarises: 255 where a value is greater than level, 0 elsewhere. */
typedef void(KORVANE_CALL* KorvaneThresholdFixedFn)(KorvaneProcessor* processor, ImageInfo* image,
                                                    int32_t level);
/** Colour map of the connected regions of an 8-bit single-channel image. */
typedef KorvaneImageOpFn KorvaneLabelComponentsFn;
/** 255 where every channel lies in [lower, upper]; bounds are 1 byte (1 channel) or
 *  3 bytes in red, green, blue order (3 or 4 channels). Decides by image->channels. */
typedef void(KORVANE_CALL* KorvaneMaskInRangeFn)(KorvaneProcessor* processor, ImageInfo* image,
                                                 const uint8_t* lower, const uint8_t* upper);
/** Finds and decodes a QR code; true when a non-empty text was decoded. */
typedef bool(KORVANE_CALL* KorvaneDetectQrCodeFn)(KorvaneProcessor* processor, ImageInfo* image,
                                                  QrCodeResult* result);

/**
 * The table as a typed record: the same 25 slots, so a C host may pass
 * (void**)&table to CreateInstance and call table.ToGray(table.processor, &image).
 */
typedef struct KorvaneTable {
  KorvaneProcessor* processor;
  KorvaneReleaseFn Release;
  KorvaneOpenVideoFn OpenVideo;
  KorvaneOpenCameraFn OpenCamera;
  KorvaneCloseCaptureFn CloseCapture;
  KorvaneGetVideoInfoFn GetVideoInfo;
  KorvaneReadFrameFn ReadFrame;
  KorvaneOpenWriterFn OpenWriter;
  KorvaneCloseWriterFn CloseWriter;
  KorvaneWriteFrameFn WriteFrame;
  KorvaneWriteImageFn WriteImage;
  KorvaneSetPositionMsecFn SetPositionMsec;
  KorvaneSetPositionFrameFn SetPositionFrame;
  KorvaneSetFpsFn SetFps;
  KorvaneFlipVerticalFn FlipVertical;
  KorvaneFlipHorizontalFn FlipHorizontal;
  KorvaneInvertFn Invert;
  KorvaneDilateFn Dilate;
  KorvaneErodeFn Erode;
  KorvaneToGrayFn ToGray;
  KorvaneThresholdOtsuFn ThresholdOtsu;
  KorvaneThresholdFixedFn ThresholdFixed;
  KorvaneLabelComponentsFn LabelComponents;
  KorvaneMaskInRangeFn MaskInRange;
  KorvaneDetectQrCodeFn DetectQrCode;
} KorvaneTable;

/**
 * Creates a processor and fills table[0..24]; slots from 25 on are untouched.
 * table == NULL or count < 1: returns 25 (the size a table needs), nothing created.
 * count 1..24: returns 0, nothing created or written.
 * Otherwise returns 25 on success, or 0 (table untouched) if creation failed.
 */
KORVANE_API int32_t KORVANE_CALL CreateInstance(void** table, int32_t count);

typedef int32_t(KORVANE_CALL* KorvaneCreateInstanceFn)(void** table, int32_t count);

#ifdef __cplusplus
}
#endif

/* Layout checks: the records and the table are the binary interface. */
KORVANE_STATIC_ASSERT(sizeof(void*) == 8, pointers_are_64_bit);
KORVANE_STATIC_ASSERT(sizeof(bool) == 1, bool_is_one_byte);
KORVANE_STATIC_ASSERT(sizeof(double) == 8, double_is_64_bit);

KORVANE_STATIC_ASSERT(sizeof(ImageInfo) == 32, ImageInfo_size);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, type) == 0, ImageInfo_type);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, depth) == 4, ImageInfo_depth);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, channels) == 8, ImageInfo_channels);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, width) == 12, ImageInfo_width);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, height) == 16, ImageInfo_height);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, continuous) == 20, ImageInfo_continuous);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, reserved) == 21, ImageInfo_reserved);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, data) == 24, ImageInfo_data);

KORVANE_STATIC_ASSERT(sizeof(VideoInfo) == 24, VideoInfo_size);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, width) == 0, VideoInfo_width);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, height) == 4, VideoInfo_height);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, frameCount) == 8, VideoInfo_frameCount);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, reserved) == 12, VideoInfo_reserved);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, fps) == 16, VideoInfo_fps);

KORVANE_STATIC_ASSERT(sizeof(QrCodeResult) == 72, QrCodeResult_size);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, textLength) == 0, QrCodeResult_textLength);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, text) == 8, QrCodeResult_text);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, pointCount) == 16, QrCodeResult_pointCount);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, pointsX) == 24, QrCodeResult_pointsX);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, pointsY) == 32, QrCodeResult_pointsY);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, drawOutline) == 40, QrCodeResult_drawOutline);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, outlineThickness) == 44, QrCodeResult_outlineThickness);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, drawText) == 48, QrCodeResult_drawText);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, textScale) == 56, QrCodeResult_textScale);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, outlineColor) == 64, QrCodeResult_outlineColor);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, textColor) == 67, QrCodeResult_textColor);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, reserved4) == 70, QrCodeResult_reserved4);

KORVANE_STATIC_ASSERT(sizeof(KorvaneTable) == KORVANE_SLOT_COUNT * sizeof(void*), KorvaneTable_size);
KORVANE_STATIC_ASSERT(offsetof(KorvaneTable, ReadFrame) == KORVANE_SLOT_READ_FRAME * 8,
                      KorvaneTable_ReadFrame);
KORVANE_STATIC_ASSERT(offsetof(KorvaneTable, OpenWriter) == KORVANE_SLOT_OPEN_WRITER * 8,
                      KorvaneTable_OpenWriter);
KORVANE_STATIC_ASSERT(offsetof(KorvaneTable, DetectQrCode) == KORVANE_SLOT_DETECT_QR_CODE * 8,
                      KorvaneTable_DetectQrCode);

#endif /* KORVANE64_H */
