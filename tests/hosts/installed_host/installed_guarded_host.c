/* A C host built against an installed Korvane64 that links only the guarded
 * library: CreateGuardedInstance, a good call, then one that OpenCV refuses,
 * which returns with its error instead of ending the host. */
#include <korvane64_guarded.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  KorvaneTable table;
  KorvaneError error;
  unsigned char pixels[6] = {255, 0, 0, 0, 0, 255}; /* blue, red */
  ImageInfo image;
  if (CreateGuardedInstance((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateGuardedInstance failed\n");
    return 1;
  }
  memset(&image, 0, sizeof image);
  image.type = KORVANE_BGR8;
  image.width = 2;
  image.height = 1;
  image.data = pixels;
  table.ToGray(table.processor, &image);
  if (TakeLastError(table.processor, &error) != KORVANE_ERROR_NONE) {
    fprintf(stderr, "ToGray failed: %s\n", error.message);
    return 1;
  }
  const unsigned char* gray = (const unsigned char*)image.data;
  printf("installed guarded host: gray %d %d\n", gray[0], gray[1]);

  table.ToGray(table.processor, &image); /* one channel now: OpenCV refuses it */
  TakeLastError(table.processor, &error);
  printf("installed guarded host: kind %d slot %d from %s\n", (int)error.kind, (int)error.slot,
         error.function[0] != '\0' ? "OpenCV" : "nowhere");
  table.Release(table.processor);
  return 0;
}
