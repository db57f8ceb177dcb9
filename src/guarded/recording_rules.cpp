// The writer checks of the guarded table. The limits were measured on files
// written through the table and read back with ffprobe -count_frames; the
// header korvane64_guarded.h lists them with their reasons.
#include "recording_rules.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "entry_checks.h"

namespace korvane::guarded {
namespace {

// FFmpeg reads no picture with (width + 128) * (height + 128) of
// INT32_MAX / 8 or more; OpenCV then writes the file with its own MJPEG
// writer, and nothing can read it back.
constexpr int64_t kMaxPaddedPixels = INT32_MAX / 8;
// JPEG keeps each side in 16 bits: a wider frame is stored modulo 65536.
constexpr int32_t kMaxJpegSide = 65535;
// AVI, Matroska, ASF and FLV keep timestamps of 1 ms or coarser: above
// 1000 fps frames share a timestamp and are dropped or the rate is changed.
constexpr double kMaxMillisecondFps = 1000.0;

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string Fps(double fps) {
  if (std::isnan(fps)) return "nan";
  if (std::isinf(fps)) return fps > 0 ? "inf" : "-inf";
  std::string text = std::to_string(fps);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool IsMjpeg(int32_t fourcc) {
  char code[4];
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>(std::toupper((fourcc >> (8 * i)) & 0xFF));
  return std::memcmp(code, "MJPG", 4) == 0;
}

// The containers that keep at most kMaxMillisecondFps, by the path's extension.
const char* MillisecondContainer(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr || std::strchr(dot, '/') != nullptr) return nullptr;
  std::string extension;
  for (const char* c = dot + 1; *c != '\0'; ++c) extension += static_cast<char>(std::tolower(*c));
  static const char* const kNames[][2] = {{"avi", "AVI"}, {"mkv", "Matroska"}, {"webm", "WebM"},
                                          {"asf", "ASF"}, {"wmv", "ASF"},      {"flv", "FLV"}};
  for (const auto& name : kNames) {
    if (extension == name[0]) return name[1];
  }
  return nullptr;
}

int32_t ChannelsOf(int32_t type) { return (type >> 3) + 1; }
int32_t DepthOf(int32_t type) { return type & 7; }

std::string DepthName(int32_t depth) {
  static const char* const kNames[] = {"8-bit unsigned", "8-bit signed", "16-bit unsigned", "16-bit signed",
                                       "32-bit integer", "32-bit float", "64-bit float",    "16-bit float"};
  return kNames[depth];
}

std::string FrameRefusal(const RecordingState& state, const FrameShape& frame) {
  if (!state.writer) return "no writer is open: OpenWriter first, and check that it answered true";
  const FrameShape& writer = *state.writer;
  if (std::string refusal = ImageTypeRefusal(frame.type); !refusal.empty()) return refusal;
  const int32_t channels = ChannelsOf(frame.type);
  const int32_t expectedChannels = ChannelsOf(writer.type);
  if (DepthOf(frame.type) != KORVANE_8U) {
    return "writer expects 8-bit unsigned frames, got " + DepthName(DepthOf(frame.type)) + " (type " +
           std::to_string(frame.type) + ")";
  }
  if (frame.width != writer.width || frame.height != writer.height || channels != expectedChannels) {
    return "writer expects " + Size(writer.width, writer.height) + " frames with " +
           std::to_string(expectedChannels) + (expectedChannels == 1 ? " channel" : " channels") + ", got " +
           Size(frame.width, frame.height) + " with " + std::to_string(channels);
  }
  return {};
}

}  // namespace

std::string RefuseOpenWriter(const RecordingState&, const char* path, int32_t fourcc, double fps,
                             int32_t width, int32_t height, bool) {
  if (path == nullptr) return "path is NULL";
  if (width < 1 || height < 1) return "writer frame size must be positive, got " + Size(width, height);
  if (width % 2 != 0 || height % 2 != 0) {
    return "writer frame size must be even: OpenCV's FFmpeg writer drops the last column or row of " +
           Size(width, height);
  }
  if ((int64_t{width} + 128) * (int64_t{height} + 128) >= kMaxPaddedPixels) {
    return "writer frame size " + Size(width, height) +
           " is too large to be read back: (width + 128) x (height + 128) must stay below 268435455";
  }
  if (IsMjpeg(fourcc) && (width > kMaxJpegSide || height > kMaxJpegSide)) {
    return "MJPG stores at most 65535 pixels a side, got " + Size(width, height);
  }
  if (!std::isfinite(fps) || fps <= 0.0)
    return "writer fps must be a positive finite number, got " + Fps(fps);
  if (const char* container = MillisecondContainer(path); container != nullptr && fps > kMaxMillisecondFps) {
    return std::string(container) + " keeps at most 1000 fps without dropping frames, got " + Fps(fps);
  }
  return {};
}

FrameShape WriterFrames(int32_t width, int32_t height, bool isColor) {
  return FrameShape{width, height, isColor ? KORVANE_8UC3 : KORVANE_8UC1};
}

std::string RefuseWriteImage(const RecordingState& state, const ImageInfo* image) {
  if (image == nullptr) return "image is NULL";
  return FrameRefusal(state, FrameShape{image->width, image->height, image->type});
}

std::string RefuseWriteFrame(const RecordingState& state) {
  if (!state.writer) return FrameRefusal(state, FrameShape{});
  if (!state.frame) return "no frame to write: ReadFrame has read none (or its last call answered false)";
  return FrameRefusal(state, *state.frame);
}

// A writer that did not open, or raised while opening, is closed.
void KeepOpenWriter(RecordingState& state, bool opened, const char*, int32_t, double, int32_t width,
                    int32_t height, bool isColor) noexcept {
  state.writer.reset();
  if (opened) state.writer = WriterFrames(width, height, isColor);
}

std::string RefuseCloseWriter(const RecordingState&) { return {}; }
void KeepCloseWriter(RecordingState& state, bool) noexcept { state.writer.reset(); }

void KeepWriteImage(RecordingState&, bool, const ImageInfo*) noexcept {}
void KeepWriteFrame(RecordingState&, bool) noexcept {}

std::string RefuseReadFrame(const RecordingState&, ImageInfo*) { return {}; }
// A read that answered false (or raised) leaves no frame that can be written.
void KeepReadFrame(RecordingState& state, bool read, ImageInfo* info) noexcept {
  state.frame.reset();
  if (read) state.frame = FrameShape{info->width, info->height, info->type};
}

}  // namespace korvane::guarded
