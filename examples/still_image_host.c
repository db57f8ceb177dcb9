/* A C host that reads a still image and writes one back, through the table only:
 * OpenVideo opens a PNG or JPEG file as a one-frame source, ReadFrame gives its
 * pixels, and OpenWriter with the code 'png ' writes exactly one PNG file.
 * Build: cc -std=c99 -I include examples/still_image_host.c -ldl
 *        (Windows: x86_64-w64-mingw32-gcc ... without -ldl)
 * Run:   ./a.out path/to/libKorvane64.so photo.jpg gray.png */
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

/* Reads input, converts it to gray and writes the one-channel result as a PNG. */
static int GrayStill(const KorvaneTable* table, const char* input, const char* output) {
  if (!table->OpenVideo(table->processor, input, 1)) {
    fprintf(stderr, "cannot open %s\n", input);
    return 1;
  }
  ImageInfo image;
  memset(&image, 0, sizeof image);
  if (!table->ReadFrame(table->processor, &image)) {
    fprintf(stderr, "no picture in %s\n", input);
    return 1;
  }
  table->CloseCapture(table->processor); /* the frame stays valid */
  printf("read %s: %dx%d, %d channel(s)\n", input, image.width, image.height, image.channels);

  /* Decoded pictures come with three channels, which ToGray takes. */
  table->ToGray(table->processor, &image);

  /* One frame per file: a second frame written to the same name is dropped. A
   * pattern such as "frame-%03d.png" numbers a sequence of files instead. */
  if (!table->OpenWriter(table->processor, output, KORVANE_FOURCC('p', 'n', 'g', ' '), 1.0, image.width,
                         image.height, false)) {
    fprintf(stderr, "cannot write %s\n", output);
    return 1;
  }
  table->WriteImage(table->processor, &image);
  table->CloseWriter(table->processor); /* the file is complete only now */

  /* The image writer opens its file only when the frame arrives, so OpenWriter
   * answers true even for a folder that does not exist: look for the file. */
  FILE* written = fopen(output, "rb");
  if (written == NULL) {
    fprintf(stderr, "%s was not written\n", output);
    return 1;
  }
  fclose(written);
  printf("wrote %s: %dx%d, %d channel(s)\n", output, image.width, image.height, image.channels);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s LIBRARY INPUT OUTPUT.png\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  KorvaneCreateInstanceFn createInstance;
  *(void**)&createInstance = dlsym(library, "CreateInstance");

  KorvaneTable table;
  if (createInstance == NULL || createInstance((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateInstance failed\n");
    dlclose(library);
    return 1;
  }
  const int status = GrayStill(&table, argv[2], argv[3]);
  table.Release(table.processor);
  dlclose(library);
  return status;
}
