/* The public header compiles as C99 (the header's own layout assertions run
 * here in C), and a C host can name every type it declares. */
#include "korvane64.h"

int korvane_c_header_check(void) {
  KorvaneTable table = {0};
  ImageInfo image = {0};
  VideoInfo video = {0};
  QrCodeResult qr = {0};
  KorvaneCreateInstanceFn create = 0;
  KorvaneSlot count = KORVANE_SLOT_COUNT;
  (void)table;
  (void)image;
  (void)video;
  (void)qr;
  (void)create;
  return (int)count;
}
