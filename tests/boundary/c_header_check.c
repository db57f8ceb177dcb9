/* The public header compiles as C99 (the header's own layout assertions run
 * here in C), and a C host can name every type it declares. Its pixel type and
 * fourcc macros are constant expressions with OpenCV's values. */
#include "korvane64.h"

KORVANE_STATIC_ASSERT(KORVANE_8UC1 == 0 && KORVANE_8UC3 == 16 && KORVANE_8UC4 == 24, eight_bit_types);
KORVANE_STATIC_ASSERT(KORVANE_16UC1 == 2 && KORVANE_32FC1 == 5 && KORVANE_32FC3 == 21, wider_types);
KORVANE_STATIC_ASSERT(KORVANE_8SC2 == 9 && KORVANE_64FC4 == 30 && KORVANE_16FC1 == 7, every_depth);
KORVANE_STATIC_ASSERT(KORVANE_GRAY8 == 0 && KORVANE_BGR8 == 16 && KORVANE_BGRA8 == 24, host_names);
KORVANE_STATIC_ASSERT(KORVANE_FOURCC('M', 'J', 'P', 'G') == 0x47504A4D, fourcc_mjpg);
KORVANE_STATIC_ASSERT(KORVANE_FOURCC('a', 'v', 'c', '1') == 0x31637661, fourcc_avc1);

int korvane_c_header_check(void) {
  KorvaneTable table = {0};
  ImageInfo image = {0};
  VideoInfo video = {0};
  QrCodeResult qr = {0};
  KorvaneCreateInstanceFn create = 0;
  KorvaneSlot count = KORVANE_SLOT_COUNT;
  /* Usable where C wants a constant. */
  switch (image.type) {
    case KORVANE_BGR8:
    case KORVANE_FOURCC('F', 'F', 'V', '1'):
      break;
    default:
      break;
  }
  (void)table;
  (void)image;
  (void)video;
  (void)qr;
  (void)create;
  return (int)count;
}
