// The checks of the recording entries: frames that the open writer would drop,
// writes with no writer or no frame, and the writer that OpenWriter opened.
#include "recording_checks.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../processor/ikorvane.h"
#include "entry_checks.h"
#include "writer_settings.h"

namespace korvane::guarded {
namespace {

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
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
  const FrameShape& writer = state.writer->frames;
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
  if (state.writer->holdsOneImage && state.writer->tookFrame) {
    return "the writer's file holds one image, and it has taken it: OpenCV would drop this frame; for one "
           "file per frame, give OpenWriter a name with a counter (frame-%03d.png)";
  }
  return {};
}

bool IsRegularFile(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string RefuseOpenWriter(const RecordingState&, const char* path, int32_t fourcc, double fps,
                             int32_t width, int32_t height, bool) {
  return SettingsRefusal(path, fourcc, fps, width, height);
}

// The processor in slot 0 of the library's table is its IKorvane, built from
// the same sources as this library.
std::string ConfirmOpenWriter(const KorvaneTable& real, const char* path, double fps) {
  const std::string backend = reinterpret_cast<IKorvane*>(real.processor)->WriterBackend();
  std::string refusal = BackendRefusal(backend, path, fps);
  if (refusal.empty()) return refusal;
  real.CloseWriter(real.processor);
  // What the refused backend left under the name; a name with a counter names
  // no one file.
  if (std::strchr(path, '%') == nullptr && IsRegularFile(path)) std::remove(path);
  return refusal;
}

// A writer that did not open, or raised while opening, is closed: OpenCV
// releases the writer that was open before it tries.
void KeepOpenWriter(RecordingState& state, bool opened, const char* path, int32_t, double, int32_t width,
                    int32_t height, bool isColor) noexcept {
  state.writer.reset();
  if (opened) {
    state.writer = WriterState{FrameShape{width, height, isColor ? KORVANE_8UC3 : KORVANE_8UC1},
                               HoldsOneImage(path), false};
  }
}

std::string RefuseCloseWriter(const RecordingState&) { return {}; }
void KeepCloseWriter(RecordingState& state, bool) noexcept { state.writer.reset(); }

std::string RefuseWriteImage(const RecordingState& state, const ImageInfo* image) {
  if (image == nullptr) return "image is NULL";
  return FrameRefusal(state, FrameShape{image->width, image->height, image->type});
}
// A write that returned without raising has handed its frame to the writer.
void KeepWriteImage(RecordingState& state, bool written, const ImageInfo*) noexcept {
  if (written && state.writer) state.writer->tookFrame = true;
}

std::string RefuseWriteFrame(const RecordingState& state) {
  if (!state.writer) return FrameRefusal(state, FrameShape{});
  if (!state.frame) return "no frame to write: ReadFrame has read none (or its last call answered false)";
  return FrameRefusal(state, *state.frame);
}
void KeepWriteFrame(RecordingState& state, bool written) noexcept {
  if (written && state.writer) state.writer->tookFrame = true;
}

std::string RefuseReadFrame(const RecordingState&, ImageInfo* info) {
  return info == nullptr ? "info is NULL" : std::string();
}
// A read that answered false (or raised) leaves no frame that can be written.
void KeepReadFrame(RecordingState& state, bool read, ImageInfo* info) noexcept {
  state.frame.reset();
  if (read) state.frame = FrameShape{info->width, info->height, info->type};
}

}  // namespace korvane::guarded
