/* The public header compiles as C99 and has the layout the C++ side asserts. */
#include "korvane64.h"

KORVANE_STATIC_ASSERT(sizeof(ImageInfo) == 32, c_ImageInfo_size);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, continuous) == 20, c_ImageInfo_continuous);
KORVANE_STATIC_ASSERT(offsetof(ImageInfo, data) == 24, c_ImageInfo_data);
KORVANE_STATIC_ASSERT(sizeof(VideoInfo) == 24, c_VideoInfo_size);
KORVANE_STATIC_ASSERT(offsetof(VideoInfo, fps) == 16, c_VideoInfo_fps);
KORVANE_STATIC_ASSERT(sizeof(QrCodeResult) == 72, c_QrCodeResult_size);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, pointsY) == 32, c_QrCodeResult_pointsY);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, drawOutline) == 40, c_QrCodeResult_drawOutline);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, outlineThickness) == 44, c_QrCodeResult_outlineThickness);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, textScale) == 56, c_QrCodeResult_textScale);
KORVANE_STATIC_ASSERT(offsetof(QrCodeResult, textColor) == 67, c_QrCodeResult_textColor);
KORVANE_STATIC_ASSERT(sizeof(KorvaneTable) == 25 * 8, c_KorvaneTable_size);
KORVANE_STATIC_ASSERT(offsetof(KorvaneTable, DetectQrCode) == 24 * 8, c_KorvaneTable_DetectQrCode);

int korvane_c_header_check(void) { return KORVANE_SLOT_COUNT; }
