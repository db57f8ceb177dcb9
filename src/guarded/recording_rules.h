// What the guarded table lets through to the library's video writer: the
// settings a writer can store faithfully, and frames that match the writer
// that is open. Each check answers the refusal's text, or "" to go ahead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvane64.h"

namespace korvane::guarded {

// Width, height and OpenCV type of frames: as a writer takes them, or as
// ReadFrame described its frame.
struct FrameShape {
  int32_t width = 0;
  int32_t height = 0;
  int32_t type = 0;
};

// What the guarded processor knows of its writer and of its last frame.
struct RecordingState {
  std::optional<FrameShape> writer;  // frames the open writer takes; none when closed
  std::optional<FrameShape> frame;   // the frame ReadFrame read last; none after a failed read
};

// OpenWriter's arguments that no writer of this build stores faithfully.
std::string OpenWriterRefusal(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height);

// The shape of the frames a writer opened with these arguments takes.
FrameShape WriterFrames(int32_t width, int32_t height, bool isColor);

// The host's image (WriteImage) or the last frame read (WriteFrame) for the
// open writer.
std::string WriteImageRefusal(const RecordingState& state, const ImageInfo* image);
std::string WriteFrameRefusal(const RecordingState& state);

// DetectQrCode's drawing options that OpenCV's drawing refuses after the
// reading has been stored.
std::string DetectQrCodeRefusal(const ImageInfo* image, const QrCodeResult* result);

}  // namespace korvane::guarded
