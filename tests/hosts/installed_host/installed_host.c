/* A C host built against an installed Korvane64: it links the library and
 * calls CreateInstance directly, then converts two pixels to gray. */
#include <korvane64.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  KorvaneTable table;
  if (CreateInstance(NULL, 0) != KORVANE_SLOT_COUNT ||
      CreateInstance((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateInstance failed\n");
    return 1;
  }
  unsigned char pixels[6] = {255, 0, 0, 0, 0, 255}; /* blue, red */
  ImageInfo image;
  memset(&image, 0, sizeof image);
  image.type = 16;
  image.width = 2;
  image.height = 1;
  image.data = pixels;
  table.ToGray(table.processor, &image);
  const unsigned char* gray = (const unsigned char*)image.data;
  printf("installed host: gray %d %d\n", gray[0], gray[1]);
  table.Release(table.processor);
  return 0;
}
