/*
 * korvane64_guarded.h - the guarded function table of Korvane64, for hosts that
 * cannot receive C++ exceptions (C#, Pascal, Go, Python's ctypes, ...).
 *
 * The companion library Korvane64Guarded exports CreateGuardedInstance, which
 * answers exactly as CreateInstance does (korvane64.h) and fills a table of the
 * same 25 slots with entries of the same types. A host switches to it by looking
 * up CreateGuardedInstance instead of CreateInstance.
 *
 * Each guarded entry calls the library's own entry and catches every exception
 * it raises. On a caught exception a bool entry returns false and a void entry
 * simply returns; the processor keeps the error, and TakeLastError hands it out.
 * Every guarded call starts by clearing the processor's error, so after a call
 * the error describes that call: kind KORVANE_ERROR_NONE when it raised nothing.
 * The guarded table prints nothing itself; OpenCV and FFmpeg still print on
 * standard error through it (docs/building.md, OpenCV's log lines).
 *
 * What the host's records hold after an error:
 * - A refused call (KORVANE_ERROR_REFUSED, below) never reached the library:
 *   every record and every pixel is as it was.
 * - An image operation that raises leaves its ImageInfo as it was.
 * - DetectQrCode stores the reading in the QrCodeResult before it draws. The
 *   drawing options that OpenCV refuses (an outlineThickness outside 0 to 32767
 *   with drawOutline set) are refused up front, so nothing is written. Only
 *   when drawing runs out of memory (KORVANE_ERROR_OUT_OF_MEMORY, or
 *   KORVANE_ERROR_OPENCV with OpenCV's code -4) does the call answer false with
 *   textLength, text, pointCount, pointsX and pointsY already written; the
 *   ImageInfo is then as it was.
 *
 * Images: every entry that wraps the host's image (the image operations,
 * DetectQrCode and WriteImage) refuses a NULL ImageInfo (MaskInRange a NULL
 * bound too) and an ImageInfo.type outside 0 to 4095. OpenCV keeps only the
 * low 12 bits of a type, so -1 would be read as 512 channels of 16-bit floats
 * (1024 bytes a pixel) and Invert would read far past the host's buffer. Sizes on which OpenCV's arithmetic
 * wraps are refused too: LabelComponents a side of 2147483647, DetectQrCode one
 * above 1073741822, FlipHorizontal a width of 2147483647 (mirrored into
 * zeros), and Dilate and Erode a row whose bytes, with a border of 2 pixels,
 * exceed 2147483519 (a row of 2147483647 pixels raised "cannot create
 * std::vector larger than max_size()", "k < ssize*2" and
 * "vector::_M_default_append").
 *
 * Capture: OpenVideo refuses a NULL name, GetVideoInfo and ReadFrame a NULL
 * record, and OpenVideo and OpenCamera more than 100 attempts: each failed
 * attempt takes 35 to 100 ms and leaves about 165 kB inside OpenCV. A refused
 * open makes no attempt, so a source that was open stays open.
 *
 * Recording: what the guarded table refuses. The guarded processor remembers
 * the width, height and colour mode of each OpenWriter that answered true,
 * whether its file holds one image, and the size and type of the frame of each
 * ReadFrame that answered true. It forgets the writer at CloseWriter, at an
 * OpenWriter that answers false or raises, and at Release; it forgets the
 * frame at a ReadFrame that answers false or raises (the library's frame is
 * then empty or stale). CloseCapture keeps the frame. These calls are refused,
 * with a message that says what was expected ("writer expects 64x48 frames
 * with 3 channels, got 640x480 with 3"):
 * - WriteImage or WriteFrame with no writer open; WriteFrame with no frame;
 * - a frame whose type is not 8-bit unsigned, or whose width, height or
 *   channel count differ from the writer's (3 channels for a colour writer,
 *   1 for a gray one): OpenCV's writer drops such frames without a word;
 * - a second frame for a still image's file (an image extension such as .png
 *   or .jpg with no frame counter like %03d in the file name): OpenCV's
 *   writer keeps the first and drops the others;
 * - OpenWriter with a NULL path, or with settings that no file stores
 *   faithfully: sizes below 1, odd sizes, sizes FFmpeg cannot read back, MJPG
 *   (in any case: 'mjpg' too) wider or higher than FFmpeg's JPEG encoder
 *   takes, an fps that is not a positive finite number or too small for
 *   OpenCV's FFmpeg writer, more than 1000 fps in containers with millisecond
 *   timestamps, and a % in the folder part of an image path. These reach
 *   nothing: a writer that was open stays open.
 * - OpenWriter that OpenCV opened with a backend whose files were not
 *   measured (anything but its FFmpeg writer, its image sequence writer and
 *   its own MJPEG writer; the last at whole frame rates only): OpenCV tries
 *   its other backends where FFmpeg refuses, and GStreamer's left files of 0
 *   bytes and hung in WriteImage. Such a writer is closed again and the file
 *   it made removed; OpenCV had already closed the writer open before.
 * The limits, with what was measured for each, are in docs/guarded-table.md.
 *
 * Errors are kept per processor; processors share nothing.
 */
#ifndef KORVANE64_GUARDED_H
#define KORVANE64_GUARDED_H

#include "korvane64.h"

#if defined(_WIN32)
#  if defined(Korvane64Guarded_EXPORTS)
#    define KORVANE_GUARDED_API __declspec(dllexport)
#  else
#    define KORVANE_GUARDED_API __declspec(dllimport)
#  endif
#else
#  if defined(Korvane64Guarded_EXPORTS)
#    define KORVANE_GUARDED_API __attribute__((visibility("default")))
#  else
#    define KORVANE_GUARDED_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** What a guarded entry caught. Part of the binary interface: never renumbered. */
typedef enum KorvaneErrorKind {
  KORVANE_ERROR_NONE = 0,          /**< the call raised nothing */
  KORVANE_ERROR_OPENCV = 1,        /**< cv::Exception: OpenCV refused the input */
  KORVANE_ERROR_OUT_OF_MEMORY = 2, /**< std::bad_alloc */
  KORVANE_ERROR_STD = 3,           /**< another std::exception */
  KORVANE_ERROR_UNKNOWN = 4,       /**< anything else */
  /** the guarded entry refused the call before it reached the library: the
   *  host's records and pixels are untouched; message says what was expected */
  KORVANE_ERROR_REFUSED = 5
} KorvaneErrorKind;

/**
 * The last error of a guarded processor (40 bytes). The three texts are
 * NUL-terminated and never NULL; they are owned by the processor and stay valid
 * until the next guarded call or TakeLastError on that processor, or its release.
 */
typedef struct KorvaneError {
  int32_t kind;       /**< a KorvaneErrorKind */
  int32_t slot;       /**< table slot (KorvaneSlot) of the entry; -1 with no error */
  int32_t opencvCode; /**< cv::Exception::code for KORVANE_ERROR_OPENCV, else 0 */
  int32_t line;       /**< line in OpenCV's source where it was raised; 0 when unknown */
  /** The reason alone, on one line, "" with no error: cv::Exception::err for
   *  KORVANE_ERROR_OPENCV, what() for the std kinds, the refusal's text for
   *  KORVANE_ERROR_REFUSED, "unknown exception" else. OpenCV's check texts of
   *  several lines are joined, the reason first and its details after ": "
   *  ("Invalid number of channels in input image: 'VScn::contains(scn)' where
   *  'scn' is 1"); a failed assertion, whose err is the bare expression, reads
   *  "Assertion failed: total() == 0 || data != NULL". */
  const char* message;
  const char* function; /**< the OpenCV function that raised; "" when unknown */
  const char* file;     /**< OpenCV's source file that raised; "" when unknown */
} KorvaneError;

/**
 * Creates a guarded processor and fills table[0..24], with the contract of
 * CreateInstance: NULL table or count < 1 returns 25; count 1..24 returns 0 and
 * writes nothing; otherwise 25 on success, or 0 (table untouched) on failure.
 * Slot 0 is the guarded processor; pass it to the entries and to TakeLastError.
 */
KORVANE_GUARDED_API int32_t KORVANE_CALL CreateGuardedInstance(void** table, int32_t count);

/**
 * Copies the processor's last error into *error, clears it, and returns its kind.
 * With no error the answer is kind 0, slot -1, opencvCode 0, line 0 and the
 * three texts "".
 * processor NULL: returns 0 and fills that "no error" answer. error NULL: only
 * clears, and returns the kind it cleared.
 */
KORVANE_GUARDED_API int32_t KORVANE_CALL TakeLastError(KorvaneProcessor* processor, KorvaneError* error);

typedef int32_t(KORVANE_CALL* KorvaneCreateGuardedInstanceFn)(void** table, int32_t count);
typedef int32_t(KORVANE_CALL* KorvaneTakeLastErrorFn)(KorvaneProcessor* processor, KorvaneError* error);

#ifdef __cplusplus
}
#endif

KORVANE_STATIC_ASSERT(sizeof(int) == 4, enum_is_32_bit);
KORVANE_STATIC_ASSERT(sizeof(KorvaneError) == 40, KorvaneError_size);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, kind) == 0, KorvaneError_kind);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, slot) == 4, KorvaneError_slot);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, opencvCode) == 8, KorvaneError_opencvCode);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, line) == 12, KorvaneError_line);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, message) == 16, KorvaneError_message);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, function) == 24, KorvaneError_function);
KORVANE_STATIC_ASSERT(offsetof(KorvaneError, file) == 32, KorvaneError_file);

#endif /* KORVANE64_GUARDED_H */
