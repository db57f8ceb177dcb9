// The writer settings of the guarded table. The limits were measured on files
// written through the table and read back with ffprobe -count_frames, with and
// without GStreamer's plugins (bench/writer_backends.py, one run in
// bench/RESULTS.md); docs/guarded-table.md lists them with the figures.
#include "writer_settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace korvane::guarded {
namespace {

// FFmpeg reads no picture with (width + 128) * (height + 128) of
// INT32_MAX / 8 or more; OpenCV then writes the file with its own MJPEG
// writer, and nothing can read it back.
constexpr int64_t kMaxPaddedPixels = INT32_MAX / 8;
// FFmpeg's MJPEG encoder refuses larger sides ("JPEG does not support
// resolutions above 65500x65500"); OpenCV then tries its other backends, and
// GStreamer's wrote files of 0 bytes.
constexpr int32_t kMaxJpegSide = 65500;
// OpenCV's FFmpeg writer cannot express a rate at or below this (its time base
// is then 0 frames a second) and refuses the writer; GStreamer's stored 10
// frames at 1e-6 fps as 701.
constexpr double kMinFps = 0.001;
// AVI, Matroska, ASF and FLV keep timestamps of 1 ms or coarser: above
// 1000 fps frames share a timestamp and are dropped or the rate is changed.
constexpr double kMaxMillisecondFps = 1000.0;

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string Fps(double fps) {
  if (std::isnan(fps)) return "nan";
  if (std::isinf(fps)) return fps > 0 ? "inf" : "-inf";
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", fps);
  return text;
}

// Any case: OpenCV's FFmpeg writer takes 'mjpg' as MJPEG too.
bool IsMjpeg(int32_t fourcc) {
  char code[4];
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>(std::toupper((fourcc >> (8 * i)) & 0xFF));
  return std::memcmp(code, "MJPG", 4) == 0;
}

// Where the file name starts: after the last folder separator.
const char* FileName(const char* path) {
  const char* name = path;
  for (const char* c = path; *c != '\0'; ++c) {
#if defined(_WIN32)
    if (*c == '\\') name = c + 1;
#endif
    if (*c == '/') name = c + 1;
  }
  return name;
}

// The file name's extension in lower case, "" without one.
std::string Extension(const char* path) {
  const char* dot = std::strrchr(FileName(path), '.');
  std::string extension;
  if (dot == nullptr) return extension;
  for (const char* c = dot + 1; *c != '\0'; ++c) extension += static_cast<char>(std::tolower(*c));
  return extension;
}

// The containers that keep at most kMaxMillisecondFps, by the path's extension.
const char* MillisecondContainer(const char* path) {
  const std::string extension = Extension(path);
  static const char* const kNames[][2] = {{"avi", "AVI"}, {"mkv", "Matroska"}, {"webm", "WebM"},
                                          {"asf", "ASF"}, {"wmv", "ASF"},      {"flv", "FLV"}};
  for (const auto& name : kNames) {
    if (extension == name[0]) return name[1];
  }
  return nullptr;
}

// The extensions FFmpeg writes as images, one file per frame (its image2
// muxer: `ffmpeg -h muxer=image2`, FFmpeg 5.1).
bool IsImageFile(const char* path) {
  static const char* const kExtensions[] = {
      "bmp",    "dpx", "exr", "jls", "jpeg", "jpg",    "jxl", "ljpg", "pam",   "pbm", "pcx", "pfm",  "pgm",
      "pgmyuv", "phm", "png", "ppm", "sgi",  "tga",    "tif", "tiff", "jp2",   "j2c", "j2k", "xwd",  "sun",
      "ras",    "rs",  "im1", "im8", "im24", "sunras", "vbn", "xbm",  "xface", "pix", "y",   "avif", "qoi"};
  const std::string extension = Extension(path);
  for (const char* known : kExtensions) {
    if (extension == known) return true;
  }
  return false;
}

// A frame counter as FFmpeg's image writer fills it in: % with optional
// digits and d; %% is a plain percent sign.
bool HasFrameCounter(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '%') continue;
    if (c[1] == '%') {
      ++c;
      continue;
    }
    const char* d = c + 1;
    while (std::isdigit(static_cast<unsigned char>(*d))) ++d;
    if (*d == 'd') return true;
  }
  return false;
}

// A % in the folder part of an image writer's path.
std::string FolderCounterRefusal(const char* path) {
  const char* percent = std::strchr(path, '%');
  if (percent == nullptr || percent >= FileName(path)) return {};
  return std::string("a % in the folder of an image writer's path (") + path +
         ") is taken as a frame counter too, and the images land elsewhere or nowhere: put the counter in "
         "the "
         "file name only";
}

}  // namespace

std::string SettingsRefusal(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height) {
  if (path == nullptr) return "path is NULL";
  if (width < 1 || height < 1) return "writer frame size must be positive, got " + Size(width, height);
  if (width % 2 != 0 || height % 2 != 0) {
    return "writer frame size must be even: OpenCV's FFmpeg writer drops the last column or row of " +
           Size(width, height);
  }
  if ((int64_t{width} + 128) * (int64_t{height} + 128) >= kMaxPaddedPixels) {
    return "writer frame size " + Size(width, height) +
           " is too large to be read back: (width + 128) x (height + 128) must stay below " +
           std::to_string(kMaxPaddedPixels);
  }
  if (IsMjpeg(fourcc) && (width > kMaxJpegSide || height > kMaxJpegSide)) {
    return "MJPG stores at most " + std::to_string(kMaxJpegSide) + " pixels a side, got " +
           Size(width, height);
  }
  if (!std::isfinite(fps) || fps <= 0.0)
    return "writer fps must be a positive finite number, got " + Fps(fps);
  if (fps <= kMinFps) {
    return "writer fps must be above " + Fps(kMinFps) + ": OpenCV's FFmpeg writer refuses " + Fps(fps) +
           ", and the other backends store more frames than written or none";
  }
  if (const char* container = MillisecondContainer(path); container != nullptr && fps > kMaxMillisecondFps) {
    return std::string(container) + " keeps at most " + Fps(kMaxMillisecondFps) +
           " fps without dropping frames, got " + Fps(fps);
  }
  if (IsImageFile(path)) return FolderCounterRefusal(path);
  return {};
}

std::string BackendRefusal(const std::string& backend, const char* path, double fps) {
  // FFmpeg's writer is the one measured.
  if (backend == "FFMPEG") return {};
  // OpenCV's image sequence writer takes only names with a counter and stores
  // every frame in its own file, whatever the extension; a counter in the
  // folder left no file at all.
  if (backend == "CV_IMAGES") return FolderCounterRefusal(path);
  if (backend == "CV_MJPEG") {
    // OpenCV's own MJPEG writer (the only one where FFmpeg is missing) stores
    // the rate as a whole number: 29.97 as 30, 1.5 as 2.
    if (fps == std::floor(fps)) return {};
    return "OpenCV's own MJPEG writer (backend CV_MJPEG) opened this writer and stores whole frame rates "
           "only: " +
           Fps(fps) + " would be stored as " + Fps(std::round(fps)) + "; the writer is closed";
  }
  return "OpenCV opened this writer with its " + backend +
         " backend, as its FFmpeg writer refuses these settings (or is missing); the guarded table takes the "
         "files of FFmpeg's and OpenCV's own writers only (GStreamer's held 0 bytes, and a WriteImage to it "
         "never returned): the writer is closed";
}

bool HoldsOneImage(const char* path) { return IsImageFile(path) && !HasFrameCounter(FileName(path)); }

}  // namespace korvane::guarded
