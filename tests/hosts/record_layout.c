/* Prints the records' sizes and field offsets as the C compiler lays them
 * out, one "Record size N" or "Record.field N" a line, and the values of the
 * table slots and error kinds, one "Enum.NAME N" a line, for the host language
 * tests to hold their own declarations against. Padding fields are left out. */
#include <stdio.h>

#include "korvane64_guarded.h"

/* Each macro uses its argument twice, once turned to text by # for the label and once as code for
   the number, so the two cannot drift apart. main runs them in a fixed order, record by record and
   then enumerator by enumerator, reads no input and returns 0. The numbers hold for the compiler
   and target that built the program, so they describe a library with the same ABI. A field or
   enumerator new to the header stays out of the output until a line is added here. */
#define SIZE(record) printf(#record " size %u\n", (unsigned)sizeof(record))
/* offsetof yields a size_t, which can be wider than unsigned, so the cast is needed to match %u in
   a variadic call. */
#define FIELD(record, field) printf(#record "." #field " %u\n", (unsigned)offsetof(record, field))
/* The enumeration argument is printed as text and never compiled, so a misspelled enum name still
   builds; a misspelled enumerator does not. */
#define VALUE(enumeration, name) printf(#enumeration "." #name " %d\n", (int)name)

int main(void) {
  SIZE(ImageInfo);
  FIELD(ImageInfo, type);
  FIELD(ImageInfo, depth);
  FIELD(ImageInfo, channels);
  FIELD(ImageInfo, width);
  FIELD(ImageInfo, height);
  FIELD(ImageInfo, continuous);
  /* A pointer is aligned to its own size on common targets, so this offset can differ between
     32-bit and 64-bit builds. */
  FIELD(ImageInfo, data);
  SIZE(VideoInfo);
  FIELD(VideoInfo, width);
  FIELD(VideoInfo, height);
  FIELD(VideoInfo, frameCount);
  FIELD(VideoInfo, fps);
  SIZE(QrCodeResult);
  FIELD(QrCodeResult, textLength);
  FIELD(QrCodeResult, text);
  FIELD(QrCodeResult, pointCount);
  FIELD(QrCodeResult, pointsX);
  FIELD(QrCodeResult, pointsY);
  FIELD(QrCodeResult, drawOutline);
  FIELD(QrCodeResult, outlineThickness);
  FIELD(QrCodeResult, drawText);
  FIELD(QrCodeResult, textScale);
  FIELD(QrCodeResult, outlineColor);
  FIELD(QrCodeResult, textColor);
  SIZE(KorvaneError);
  FIELD(KorvaneError, kind);
  FIELD(KorvaneError, slot);
  FIELD(KorvaneError, opencvCode);
  FIELD(KorvaneError, line);
  FIELD(KorvaneError, message);
  FIELD(KorvaneError, function);
  FIELD(KorvaneError, file);
  VALUE(KorvaneSlot, KORVANE_SLOT_PROCESSOR);
  VALUE(KorvaneSlot, KORVANE_SLOT_RELEASE);
  VALUE(KorvaneSlot, KORVANE_SLOT_OPEN_VIDEO);
  VALUE(KorvaneSlot, KORVANE_SLOT_OPEN_CAMERA);
  VALUE(KorvaneSlot, KORVANE_SLOT_CLOSE_CAPTURE);
  VALUE(KorvaneSlot, KORVANE_SLOT_GET_VIDEO_INFO);
  VALUE(KorvaneSlot, KORVANE_SLOT_READ_FRAME);
  VALUE(KorvaneSlot, KORVANE_SLOT_OPEN_WRITER);
  VALUE(KorvaneSlot, KORVANE_SLOT_CLOSE_WRITER);
  VALUE(KorvaneSlot, KORVANE_SLOT_WRITE_FRAME);
  VALUE(KorvaneSlot, KORVANE_SLOT_WRITE_IMAGE);
  VALUE(KorvaneSlot, KORVANE_SLOT_SET_POSITION_MSEC);
  VALUE(KorvaneSlot, KORVANE_SLOT_SET_POSITION_FRAME);
  VALUE(KorvaneSlot, KORVANE_SLOT_SET_FPS);
  VALUE(KorvaneSlot, KORVANE_SLOT_FLIP_VERTICAL);
  VALUE(KorvaneSlot, KORVANE_SLOT_FLIP_HORIZONTAL);
  VALUE(KorvaneSlot, KORVANE_SLOT_INVERT);
  VALUE(KorvaneSlot, KORVANE_SLOT_DILATE);
  VALUE(KorvaneSlot, KORVANE_SLOT_ERODE);
  VALUE(KorvaneSlot, KORVANE_SLOT_TO_GRAY);
  VALUE(KorvaneSlot, KORVANE_SLOT_THRESHOLD_OTSU);
  VALUE(KorvaneSlot, KORVANE_SLOT_THRESHOLD_FIXED);
  VALUE(KorvaneSlot, KORVANE_SLOT_LABEL_COMPONENTS);
  VALUE(KorvaneSlot, KORVANE_SLOT_MASK_IN_RANGE);
  VALUE(KorvaneSlot, KORVANE_SLOT_DETECT_QR_CODE);
  /* Not an entry but the table length, which lets a host check the size of its own table. */
  VALUE(KorvaneSlot, KORVANE_SLOT_COUNT);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_NONE);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_OPENCV);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_OUT_OF_MEMORY);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_STD);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_UNKNOWN);
  VALUE(KorvaneErrorKind, KORVANE_ERROR_REFUSED);
  return 0;
}
