/* Prints the records' sizes and field offsets as the C compiler lays them
 * out, one "Record size N" or "Record.field N" a line, for the host language
 * tests to hold their own declarations against. Padding fields are left out. */
#include <stdio.h>

#include "korvane64_guarded.h"

#define SIZE(record) printf(#record " size %u\n", (unsigned)sizeof(record))
#define FIELD(record, field) printf(#record "." #field " %u\n", (unsigned)offsetof(record, field))

int main(void) {
  SIZE(ImageInfo);
  FIELD(ImageInfo, type);
  FIELD(ImageInfo, depth);
  FIELD(ImageInfo, channels);
  FIELD(ImageInfo, width);
  FIELD(ImageInfo, height);
  FIELD(ImageInfo, continuous);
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
  return 0;
}
