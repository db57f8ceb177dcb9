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
 * The host's records stay as the library's entry left them (an image operation
 * that raises leaves its ImageInfo unchanged). Nothing is printed.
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
  /** The reason alone, "" with no error: cv::Exception::err for
   *  KORVANE_ERROR_OPENCV, what() for the std kinds, the refusal's text for
   *  KORVANE_ERROR_REFUSED, "unknown exception" else. */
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
