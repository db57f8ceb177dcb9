// What the guarded table lets through to the library's video writer: frames
// that match the writer that is open, and as many as its file holds. The
// checks of the recording entries (declared in entry_checks.h) are in
// recording_checks.cpp; the settings a writer stores faithfully in
// writer_settings.cpp.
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

// The open writer as the guarded processor knows it.
struct WriterState {
  FrameShape frames;           // the frames it takes
  bool holdsOneImage = false;  // a still image's file name: one frame, the others dropped
  bool tookFrame = false;      // a WriteImage or WriteFrame went through since it opened
};

// What the guarded processor knows of its writer and of its last frame.
struct RecordingState {
  std::optional<WriterState> writer;  // none when closed
  std::optional<FrameShape> frame;    // the frame ReadFrame read last; none after a failed read
};

// Checks the writer that the library's OpenWriter opened, with the backend
// OpenCV chose for it; when the guarded table does not take it, closes it
// through `real`, removes the file it made and answers why.
std::string ConfirmOpenWriter(const KorvaneTable& real, const char* path, double fps);

}  // namespace korvane::guarded
