/* A minimal C host: load Korvane64, convert a small colour image to gray, release.
 * Build: cc -std=c99 -I include examples/minimal_host.c -ldl
 *        (Windows: x86_64-w64-mingw32-gcc ... without -ldl)
 * Run:   ./a.out path/to/libKorvane64.so */
#include <stdio.h>
#include <string.h>

#include "korvane64.h"

/* The platform's loader: LoadLibrary and GetProcAddress on Windows, dlopen and
 * dlsym elsewhere. */
#if defined(_WIN32)
#  include <windows.h>
/* A path with a folder loads with the altered search path, which finds the
 * DLLs it needs in that folder; a bare name loads the standard way. */
static void* WindowsOpen(const char* path) {
  if (strpbrk(path, "/\\") != NULL) return (void*)LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  return (void*)LoadLibraryA(path);
}
#  define dlopen(path, flags) WindowsOpen(path)
static void* WindowsSymbol(void* library, const char* name) {
  FARPROC function = GetProcAddress((HMODULE)library, name);
  void* symbol; /* the same bytes, as dlsym hands them out */
  memcpy(&symbol, &function, sizeof symbol);
  return symbol;
}
#  define dlsym(library, name) WindowsSymbol(library, name)
#  define dlclose(library) FreeLibrary((HMODULE)(library))
#  define dlerror() "LoadLibrary failed"
#else
#  include <dlfcn.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
  const char* path = argc > 1 ? argv[1] : "Korvane64.dll";
#else
  const char* path = argc > 1 ? argv[1] : "./libKorvane64.so";
#endif
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    return 1;
  }
  KorvaneCreateInstanceFn createInstance;
  *(void**)&createInstance = dlsym(library, "CreateInstance");

  KorvaneTable table; /* the 25 slots, typed */
  if (createInstance == NULL || createInstance((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateInstance failed\n");
    return 1;
  }

  /* Two pixels in blue, green, red order: pure blue and pure red. */
  unsigned char pixels[6] = {255, 0, 0, 0, 0, 255};
  ImageInfo image;
  memset(&image, 0, sizeof image);
  image.type = 16; /* 8-bit, three channels */
  image.width = 2;
  image.height = 1;
  image.data = pixels;

  table.ToGray(table.processor, &image); /* image now describes the processor's result */
  const unsigned char* gray = (const unsigned char*)image.data;
  printf("gray: %d channel(s), %dx%d, values %d %d\n", image.channels, image.width, image.height, gray[0],
         gray[1]);

  table.Release(table.processor); /* the result memory goes with it */
  dlclose(library);
  return gray == NULL;
}
