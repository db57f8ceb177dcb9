/* Time per call of Invert, ToGray and ThresholdOtsu on a 1920x1080 colour
 * image through the table, as a C host makes the calls. Portable C99 so that
 * the same program runs on Linux and, cross-built, on Windows (or Wine):
 * tools/windows/speed.sh builds and runs both and prints their ratio.
 * Usage: table_speed LIBRARY [ROUNDS]. Prints one line per operation:
 * "<name> <microseconds per call, median of ROUNDS rounds of 20 calls>". */
#define _POSIX_C_SOURCE 200809L /* clock_gettime */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "korvane64.h"

#if defined(_WIN32)
#  include <windows.h>
static void* Open(const char* path) {
  return (void*)LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}
static void* Symbol(void* library, const char* name) {
  FARPROC function = GetProcAddress((HMODULE)library, name);
  void* symbol;
  memcpy(&symbol, &function, sizeof symbol);
  return symbol;
}
static double Seconds(void) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (double)now.QuadPart / (double)frequency.QuadPart;
}
#else
#  include <dlfcn.h>
#  include <time.h>
static void* Open(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* Symbol(void* library, const char* name) { return dlsym(library, name); }
static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
#endif

enum { kWidth = 1920, kHeight = 1080, kCallsPerRound = 20, kMaxRounds = 101 };

static int Compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* The host's image, described afresh before every call (each call rewrites it). */
static ImageInfo Input(unsigned char* pixels, int channels) {
  ImageInfo image;
  memset(&image, 0, sizeof image);
  image.type = channels == 3 ? 16 : 0; /* CV_8UC3, CV_8UC1 */
  image.channels = channels;
  image.width = kWidth;
  image.height = kHeight;
  image.continuous = 1;
  image.data = pixels;
  return image;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s LIBRARY [ROUNDS]\n", argv[0]);
    return 2;
  }
  int rounds = argc > 2 ? atoi(argv[2]) : 31;
  if (rounds < 1 || rounds > kMaxRounds) rounds = 31;
  void* library = Open(argv[1]);
  if (library == NULL) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  KorvaneCreateInstanceFn createInstance;
  *(void**)&createInstance = Symbol(library, "CreateInstance");
  KorvaneTable table;
  if (createInstance == NULL || createInstance((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateInstance failed\n");
    return 1;
  }

  unsigned char* colour = malloc((size_t)kWidth * kHeight * 3);
  unsigned char* gray = malloc((size_t)kWidth * kHeight);
  if (colour == NULL || gray == NULL) return 1;
  for (size_t i = 0; i < (size_t)kWidth * kHeight * 3; ++i) colour[i] = (unsigned char)(i * 7 + i / 4096);
  for (size_t i = 0; i < (size_t)kWidth * kHeight; ++i) gray[i] = (unsigned char)(i * 13 + i / 1920);

  const char* names[] = {"Invert", "ToGray", "ThresholdOtsu"};
  for (int op = 0; op < 3; ++op) {
    double times[kMaxRounds];
    for (int round = -1; round < rounds; ++round) { /* round -1 warms up */
      const double start = Seconds();
      for (int call = 0; call < kCallsPerRound; ++call) {
        ImageInfo image = Input(op == 2 ? gray : colour, op == 2 ? 1 : 3);
        if (op == 0) table.Invert(table.processor, &image);
        if (op == 1) table.ToGray(table.processor, &image);
        if (op == 2) table.ThresholdOtsu(table.processor, &image);
      }
      if (round >= 0) times[round] = (Seconds() - start) / kCallsPerRound;
    }
    qsort(times, (size_t)rounds, sizeof times[0], Compare);
    printf("%s %.1f\n", names[op], times[rounds / 2] * 1e6);
  }
  table.Release(table.processor);
  free(colour);
  free(gray);
  return 0;
}
