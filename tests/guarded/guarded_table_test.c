/*
 * The guarded table from C, as a host that cannot receive C++ exceptions uses
 * it: every input that OpenCV refuses returns normally, with the error readable
 * through TakeLastError and the host's records byte for byte unchanged.
 * Arguments: the guarded library, a scratch folder. Exit 0 when every check holds.
 */
#define _POSIX_C_SOURCE 200809L /* popen */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "korvane64_guarded.h"

/* Windows: LoadLibraryEx (finding the DLLs it needs next to it) and
 * GetProcAddress in place of dlopen and dlsym; _popen in place of popen. */
#if defined(_WIN32)
#  include <windows.h>
static void* WindowsSymbol(void* library, const char* name) {
  FARPROC function = GetProcAddress((HMODULE)library, name);
  void* symbol;
  memcpy(&symbol, &function, sizeof symbol);
  return symbol;
}
/* A path with a folder loads with the altered search path, which finds the
 * DLLs it needs in that folder; a bare name loads the standard way. */
static void* WindowsOpen(const char* path) {
  if (strpbrk(path, "/\\") != NULL) return (void*)LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  return (void*)LoadLibraryA(path);
}
#  define dlopen(path, flags) WindowsOpen(path)
#  define dlsym(library, name) WindowsSymbol(library, name)
#  define dlclose(library) FreeLibrary((HMODULE)(library))
#  define dlerror() "LoadLibrary failed"
#  define popen _popen
#  define pclose _pclose
#else
#  include <dlfcn.h>
#endif

static int failures = 0;

#define CHECK(cond, ...)                                                 \
  do {                                                                   \
    if (!(cond)) {                                                       \
      ++failures;                                                        \
      fprintf(stderr, "%s:%d: failed: %s: ", __FILE__, __LINE__, #cond); \
      fprintf(stderr, __VA_ARGS__);                                      \
      fputc('\n', stderr);                                               \
    }                                                                    \
  } while (0)

static KorvaneCreateGuardedInstanceFn createGuarded;
static KorvaneTakeLastErrorFn takeLastError;
static char scratch[4096];

static KorvaneTable NewProcessor(void) {
  KorvaneTable table;
  memset(&table, 0, sizeof table);
  if (createGuarded((void**)&table, KORVANE_SLOT_COUNT) != KORVANE_SLOT_COUNT) {
    fprintf(stderr, "CreateGuardedInstance failed\n");
    exit(1);
  }
  return table;
}

static int32_t FourCc(const char* code) { return KORVANE_FOURCC(code[0], code[1], code[2], code[3]); }

/* Pixels for any case: large enough for the biggest image the cases describe. */
static double pixels[64 * 64 * 4];

static ImageInfo Image(int32_t type, int32_t channels, int32_t width, int32_t height) {
  ImageInfo image;
  memset(&image, 0, sizeof image);
  image.type = type;
  image.depth = type & 7;
  image.channels = channels;
  image.width = width;
  image.height = height;
  image.continuous = 1;
  image.data = pixels;
  return image;
}

/* What a case needs opened before its call. */
enum Setup { NOTHING, COLOUR_WRITER_16x16 };

/* One input that OpenCV refuses (kind KORVANE_ERROR_OPENCV), or that the
 * guarded table refuses before OpenCV would drop it (KORVANE_ERROR_REFUSED). */
typedef struct RefusalCase {
  const char* name;
  int32_t slot;
  int32_t type;
  int32_t channels;
  int32_t width;
  int32_t height;
  enum Setup setup;
  int32_t kind;
} RefusalCase;

/* Type codes: depth + 8 * (channels - 1); depths 0 8U, 1 8S, 2 16U, 3 16S,
 * 4 32S, 5 32F, 6 64F, 7 16F. */
static const RefusalCase kRefusals[] = {
    {"FlipVertical of a negative width", KORVANE_SLOT_FLIP_VERTICAL, 0, 1, -1, 4, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"Invert of a negative height", KORVANE_SLOT_INVERT, 0, 1, 4, -2, NOTHING, KORVANE_ERROR_OPENCV},
    {"Dilate of 8-bit signed", KORVANE_SLOT_DILATE, 1, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"Dilate of 32-bit integers", KORVANE_SLOT_DILATE, 4, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"Erode of 16-bit floats", KORVANE_SLOT_ERODE, 7, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"Erode of 32-bit integers", KORVANE_SLOT_ERODE, 4, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"ToGray of one channel", KORVANE_SLOT_TO_GRAY, 0, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"ToGray of two channels", KORVANE_SLOT_TO_GRAY, 8, 2, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"ToGray of 8-bit signed colour", KORVANE_SLOT_TO_GRAY, 17, 3, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"ToGray of 64-bit float colour", KORVANE_SLOT_TO_GRAY, 22, 3, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"ThresholdOtsu of three channels", KORVANE_SLOT_THRESHOLD_OTSU, 16, 3, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"ThresholdOtsu of 32-bit floats", KORVANE_SLOT_THRESHOLD_OTSU, 5, 1, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"ThresholdFixed of 8-bit signed", KORVANE_SLOT_THRESHOLD_FIXED, 1, 1, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"ThresholdFixed of 32-bit integers", KORVANE_SLOT_THRESHOLD_FIXED, 4, 1, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"LabelComponents of three channels", KORVANE_SLOT_LABEL_COMPONENTS, 16, 3, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"LabelComponents of 16-bit", KORVANE_SLOT_LABEL_COMPONENTS, 2, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"MaskInRange of 16-bit floats", KORVANE_SLOT_MASK_IN_RANGE, 7, 1, 8, 8, NOTHING, KORVANE_ERROR_OPENCV},
    {"MaskInRange of four 16-bit signed channels", KORVANE_SLOT_MASK_IN_RANGE, 27, 4, 8, 8, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"DetectQrCode of 16-bit", KORVANE_SLOT_DETECT_QR_CODE, 2, 1, 32, 32, NOTHING, KORVANE_ERROR_OPENCV},
    {"DetectQrCode of two channels", KORVANE_SLOT_DETECT_QR_CODE, 8, 2, 32, 32, NOTHING,
     KORVANE_ERROR_OPENCV},
    {"WriteImage of the wrong size", KORVANE_SLOT_WRITE_IMAGE, 16, 3, 8, 8, COLOUR_WRITER_16x16,
     KORVANE_ERROR_REFUSED},
    {"WriteImage of one channel to a colour writer", KORVANE_SLOT_WRITE_IMAGE, 0, 1, 16, 16,
     COLOUR_WRITER_16x16, KORVANE_ERROR_REFUSED},
    {"WriteImage of 16-bit colour", KORVANE_SLOT_WRITE_IMAGE, 18, 3, 16, 16, COLOUR_WRITER_16x16,
     KORVANE_ERROR_REFUSED},
    {"WriteImage with no writer", KORVANE_SLOT_WRITE_IMAGE, 16, 3, 16, 16, NOTHING, KORVANE_ERROR_REFUSED},
};

static const uint8_t kLower[3] = {0, 0, 0};
static const uint8_t kUpper[3] = {200, 200, 200};

/* Calls the case's entry; returns 1 when a bool entry answered true. */
static int Call(const KorvaneTable* t, int32_t slot, ImageInfo* image, QrCodeResult* qr) {
  KorvaneProcessor* p = t->processor;
  switch (slot) {
    case KORVANE_SLOT_FLIP_VERTICAL:
      t->FlipVertical(p, image);
      return 0;
    case KORVANE_SLOT_INVERT:
      t->Invert(p, image);
      return 0;
    case KORVANE_SLOT_DILATE:
      t->Dilate(p, image);
      return 0;
    case KORVANE_SLOT_ERODE:
      t->Erode(p, image);
      return 0;
    case KORVANE_SLOT_TO_GRAY:
      t->ToGray(p, image);
      return 0;
    case KORVANE_SLOT_THRESHOLD_OTSU:
      t->ThresholdOtsu(p, image);
      return 0;
    case KORVANE_SLOT_THRESHOLD_FIXED:
      t->ThresholdFixed(p, image, 100);
      return 0;
    case KORVANE_SLOT_LABEL_COMPONENTS:
      t->LabelComponents(p, image);
      return 0;
    case KORVANE_SLOT_MASK_IN_RANGE:
      t->MaskInRange(p, image, kLower, kUpper);
      return 0;
    case KORVANE_SLOT_DETECT_QR_CODE:
      return t->DetectQrCode(p, image, qr);
    case KORVANE_SLOT_WRITE_IMAGE:
      t->WriteImage(p, image);
      return 0;
    default:
      fprintf(stderr, "no call for slot %d\n", (int)slot);
      exit(1);
  }
}

static void ExpectError(const KorvaneError* error, int32_t kind, int32_t slot, const char* name) {
  CHECK(error->kind == kind, "%s: kind %d, expected %d", name, (int)error->kind, (int)kind);
  CHECK(error->slot == slot, "%s: slot %d, expected %d", name, (int)error->slot, (int)slot);
  CHECK(error->message != NULL && error->message[0] != '\0', "%s: no message", name);
  CHECK(error->function != NULL && error->file != NULL, "%s: NULL origin", name);
  if (kind == KORVANE_ERROR_OPENCV && error->function != NULL && error->file != NULL) {
    CHECK(error->opencvCode != 0, "%s: no OpenCV code", name);
    /* The reason alone; where OpenCV raised it is in fields of its own. */
    CHECK(strncmp(error->message, "OpenCV(", 7) != 0, "%s: message is OpenCV's whole text: %s", name,
          error->message);
    CHECK(error->function[0] != '\0' && error->file[0] != '\0' && error->line > 0, "%s: origin %s %s:%d",
          name, error->function, error->file, (int)error->line);
  }
  if (kind == KORVANE_ERROR_REFUSED && error->function != NULL && error->file != NULL) {
    /* Refused before OpenCV: no code, no origin. */
    CHECK(error->opencvCode == 0 && error->line == 0 && error->function[0] == '\0' && error->file[0] == '\0',
          "%s: refusal with an OpenCV origin", name);
  }
}

static void ExpectNoError(const KorvaneError* error, const char* name) {
  CHECK(error->kind == KORVANE_ERROR_NONE && error->slot == -1 && error->opencvCode == 0 && error->line == 0,
        "%s: %d %d %d %d", name, (int)error->kind, (int)error->slot, (int)error->opencvCode,
        (int)error->line);
  CHECK(error->message != NULL && error->message[0] == '\0', "%s: message not empty", name);
  CHECK(error->function != NULL && error->function[0] == '\0', "%s: function not empty", name);
  CHECK(error->file != NULL && error->file[0] == '\0', "%s: file not empty", name);
}

static void EveryRefusalReturnsWithItsError(void) {
  size_t i;
  for (i = 0; i < sizeof kRefusals / sizeof kRefusals[0]; ++i) {
    const RefusalCase* c = &kRefusals[i];
    KorvaneTable t = NewProcessor();
    ImageInfo image = Image(c->type, c->channels, c->width, c->height);
    ImageInfo before;
    QrCodeResult qr, qrBefore;
    KorvaneError error;
    memset(&qr, 0x5a, sizeof qr);
    qr.outlineThickness = 1; /* one that polylines draws: the input alone is refused */
    memcpy(&qrBefore, &qr, sizeof qr);
    if (c->setup != NOTHING) {
      char path[4200];
      int32_t size = 16;
      snprintf(path, sizeof path, "%s/refusal-%u.avi", scratch, (unsigned)i);
      CHECK(t.OpenWriter(t.processor, path, FourCc("MJPG"), 10.0, size, size, true), "%s: writer not open",
            c->name);
    }
    memcpy(&before, &image, sizeof image);

    CHECK(Call(&t, c->slot, &image, &qr) == 0, "%s: answered true", c->name);
    CHECK(memcmp(&before, &image, sizeof image) == 0, "%s: ImageInfo changed", c->name);
    CHECK(memcmp(&qrBefore, &qr, sizeof qr) == 0, "%s: QrCodeResult changed", c->name);
    CHECK(takeLastError(t.processor, &error) == c->kind, "%s: kind %d", c->name, (int)error.kind);
    ExpectError(&error, c->kind, c->slot, c->name);
    /* Taken once: the next answer is "no error". */
    CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_NONE, "%s: not cleared", c->name);
    ExpectNoError(&error, c->name);
    t.Release(t.processor);
  }
}

/* Pure blue, then pure red, in blue-green-red order. */
static void ExpectGrayOfBlueAndRed(const KorvaneTable* t, const char* name) {
  static const uint8_t blueRed[6] = {255, 0, 0, 0, 0, 255};
  ImageInfo image = Image(16, 3, 2, 1);
  KorvaneError error;
  image.data = (void*)blueRed;
  t->ToGray(t->processor, &image);
  CHECK(takeLastError(t->processor, &error) == KORVANE_ERROR_NONE, "%s: %s", name, error.message);
  CHECK(image.type == 0 && image.width == 2 && image.height == 1, "%s: described type %d %dx%d", name,
        (int)image.type, (int)image.width, (int)image.height);
  if (image.type == 0 && image.data != NULL) {
    const uint8_t* gray = (const uint8_t*)image.data;
    CHECK(gray[0] == 29 && gray[1] == 76, "%s: gray %d %d", name, gray[0], gray[1]);
  }
}

static void GoodCallAfterARefusalWorks(void) {
  KorvaneTable t = NewProcessor();
  ImageInfo gray = Image(0, 1, 8, 8);
  KorvaneError error;
  t.ToGray(t.processor, &gray);
  ExpectGrayOfBlueAndRed(&t, "ToGray after a refused ToGray");
  /* A call clears the error of the call before it, taken or not. */
  t.ToGray(t.processor, &gray);
  ExpectGrayOfBlueAndRed(&t, "ToGray after an untaken refusal");
  CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_NONE, "error left after a good call");
  t.Release(t.processor);
}

static void ProcessorsKeepTheirOwnErrors(void) {
  KorvaneTable first = NewProcessor();
  KorvaneTable second = NewProcessor();
  ImageInfo toGray = Image(0, 1, 8, 8);
  ImageInfo otsu = Image(16, 3, 8, 8);
  KorvaneError error;
  first.ToGray(first.processor, &toGray);
  second.ThresholdOtsu(second.processor, &otsu);
  ExpectGrayOfBlueAndRed(&second, "a good call on the second processor"); /* clears only the second's */
  second.ThresholdOtsu(second.processor, &otsu);

  CHECK(takeLastError(first.processor, &error) == KORVANE_ERROR_OPENCV, "first kept no error");
  ExpectError(&error, KORVANE_ERROR_OPENCV, KORVANE_SLOT_TO_GRAY, "first processor");
  CHECK(takeLastError(second.processor, &error) == KORVANE_ERROR_OPENCV, "second kept no error");
  ExpectError(&error, KORVANE_ERROR_OPENCV, KORVANE_SLOT_THRESHOLD_OTSU, "second processor");
  first.Release(first.processor);
  second.Release(second.processor);
}

static void TakeLastErrorEdgeCases(void) {
  KorvaneTable t = NewProcessor();
  ImageInfo image = Image(0, 1, 8, 8);
  KorvaneError error;
  memset(&error, 0x77, sizeof error);
  CHECK(takeLastError(NULL, &error) == KORVANE_ERROR_NONE, "NULL processor");
  ExpectNoError(&error, "NULL processor");

  memset(&error, 0x77, sizeof error);
  CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_NONE, "fresh processor");
  ExpectNoError(&error, "fresh processor");

  t.ToGray(t.processor, &image);
  CHECK(takeLastError(t.processor, NULL) == KORVANE_ERROR_OPENCV, "NULL error: kind not returned");
  CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_NONE, "NULL error: not cleared");

  /* The message stays readable until the next call on the processor. */
  t.ToGray(t.processor, &image);
  takeLastError(t.processor, &error);
  {
    KorvaneTable other = NewProcessor();
    ImageInfo otherImage = Image(0, 1, 8, 8);
    other.ThresholdOtsu(other.processor, &otherImage);
    other.Release(other.processor);
  }
  CHECK(strstr(error.message, "scn") != NULL, "message lost: %s", error.message);
  t.Release(t.processor);
}

static void CreateGuardedInstanceAnswersAsCreateInstance(void) {
  void* table[KORVANE_SLOT_COUNT + 1];
  KorvaneTable filled;
  int i;
  CHECK(createGuarded(NULL, 0) == 25, "NULL table");
  CHECK(createGuarded(table, 0) == 25, "count 0");
  for (i = 0; i <= KORVANE_SLOT_COUNT; ++i) table[i] = &table[i];
  CHECK(createGuarded(table, 24) == 0, "count 24");
  for (i = 0; i <= KORVANE_SLOT_COUNT; ++i) CHECK(table[i] == &table[i], "count 24 wrote slot %d", i);
  CHECK(createGuarded(table, KORVANE_SLOT_COUNT + 1) == 25, "count 26");
  for (i = 0; i < KORVANE_SLOT_COUNT; ++i)
    CHECK(table[i] != &table[i] && table[i] != NULL, "slot %d not filled", i);
  CHECK(table[KORVANE_SLOT_COUNT] == &table[KORVANE_SLOT_COUNT], "slot 25 written");
  memcpy(&filled, table, sizeof filled);
  filled.Release(filled.processor);
}

/* A QR code of text made by qrencode, 8 pixels a module, as 8-bit gray. */
enum { kQrScale = 8, kQrMaxSide = 64 * kQrScale };
static uint8_t qrPixels[kQrMaxSide * kQrMaxSide];

static ImageInfo MakeQrCode(const char* text) {
  char command[256], line[512];
  ImageInfo image = Image(0, 1, 0, 0);
  FILE* pipe;
  int rows = 0, columns = 0;
  memset(qrPixels, 255, sizeof qrPixels);
  snprintf(command, sizeof command, "qrencode -t ASCII -m 4 \"%s\"", text); /* sh and cmd alike */
  pipe = popen(command, "r");
  if (pipe == NULL) return image;
  while (fgets(line, sizeof line, pipe) != NULL && rows < 64) {
    int c, y, x;
    columns = (int)(strcspn(line, "\n") / 2);
    if (columns > 64) columns = 64;
    for (c = 0; c < columns; ++c) {
      if (line[2 * c] != '#') continue;
      for (y = 0; y < kQrScale; ++y)
        for (x = 0; x < kQrScale; ++x) qrPixels[(rows * kQrScale + y) * kQrMaxSide + c * kQrScale + x] = 0;
    }
    ++rows;
  }
  if (pclose(pipe) != 0) return image;
  image.width = kQrMaxSide; /* rows are kQrMaxSide wide; the code sits in the corner */
  image.height = rows * kQrScale;
  image.data = qrPixels;
  return image;
}

/* An outline thickness that cv::polylines refuses would raise only after the
 * reading is stored: the guarded table refuses it before the call. */
static void QrCodeDecodesAndARefusedThicknessLeavesTheRecords(void) {
  KorvaneTable t;
  ImageInfo image, before;
  QrCodeResult qr, qrBefore;
  KorvaneError error;
  if (!KORVANE_LIBRARY_DECODES_QR) {
    printf("skipped: DetectQrCode cannot decode in this build: no QR reader that decodes was built in\n");
    return;
  }
  t = NewProcessor();
  image = MakeQrCode("GUARDED-QR");
  CHECK(image.height > 0, "qrencode made nothing");
  memset(&qr, 0, sizeof qr);
  qr.drawOutline = 1;
  qr.outlineThickness = 40000;
  memcpy(&before, &image, sizeof image);
  memcpy(&qrBefore, &qr, sizeof qr);
  CHECK(!t.DetectQrCode(t.processor, &image, &qr), "an outline of 40000 pixels answered true");
  CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_REFUSED, "thickness 40000: kind %d",
        (int)error.kind);
  ExpectError(&error, KORVANE_ERROR_REFUSED, KORVANE_SLOT_DETECT_QR_CODE, "thickness 40000");
  CHECK(memcmp(&before, &image, sizeof image) == 0, "thickness 40000: ImageInfo changed");
  CHECK(memcmp(&qrBefore, &qr, sizeof qr) == 0, "thickness 40000: QrCodeResult changed");

  qr.outlineThickness = 2;
  CHECK(t.DetectQrCode(t.processor, &image, &qr), "the code was not decoded");
  CHECK(qr.textLength == 10 && qr.text != NULL && memcmp(qr.text, "GUARDED-QR", 10) == 0, "text %.*s",
        (int)qr.textLength, qr.text != NULL ? qr.text : "");
  t.Release(t.processor);
}

/* A short video through the guarded table: written, read back, counted. */
static void RecordsAndReadsBackAVideo(void) {
  KorvaneTable t = NewProcessor();
  char path[4200];
  static uint8_t frame[32 * 24 * 3];
  ImageInfo image = Image(16, 3, 32, 24);
  VideoInfo info;
  KorvaneError error;
  int i, frames = 0;
  snprintf(path, sizeof path, "%s/guarded.avi", scratch);
  image.data = frame;
  CHECK(t.OpenWriter(t.processor, path, FourCc("MJPG"), 10.0, 32, 24, true), "writer not open");
  for (i = 0; i < 5; ++i) {
    memset(frame, i * 40, sizeof frame);
    t.WriteImage(t.processor, &image);
  }
  t.CloseWriter(t.processor);
  CHECK(t.OpenVideo(t.processor, path, 1), "video not open");
  memset(&info, 0, sizeof info);
  t.GetVideoInfo(t.processor, &info);
  CHECK(info.frameCount == 5 && info.width == 32 && info.height == 24, "info %d frames %dx%d",
        (int)info.frameCount, (int)info.width, (int)info.height);
  while (t.ReadFrame(t.processor, &image)) ++frames;
  CHECK(frames == 5, "%d frames read", frames);
  CHECK(takeLastError(t.processor, &error) == KORVANE_ERROR_NONE, "%s", error.message);
  t.Release(t.processor);
}

int main(int argc, char** argv) {
  void* library;
  if (argc != 3) {
    fprintf(stderr, "usage: %s GUARDED_LIBRARY SCRATCH_DIR\n", argv[0]);
    return 2;
  }
  snprintf(scratch, sizeof scratch, "%s", argv[2]);
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  /* POSIX's way to turn dlsym's answer into a function pointer. */
  *(void**)&createGuarded = dlsym(library, "CreateGuardedInstance");
  *(void**)&takeLastError = dlsym(library, "TakeLastError");
  if (createGuarded == NULL || takeLastError == NULL) {
    fprintf(stderr, "CreateGuardedInstance or TakeLastError not exported\n");
    return 1;
  }

  CreateGuardedInstanceAnswersAsCreateInstance();
  EveryRefusalReturnsWithItsError();
  GoodCallAfterARefusalWorks();
  ProcessorsKeepTheirOwnErrors();
  TakeLastErrorEdgeCases();
  RecordsAndReadsBackAVideo();
  QrCodeDecodesAndARefusedThicknessLeavesTheRecords();

  dlclose(library);
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("guarded table: every check passed\n");
  return 0;
}
