// What the guarded table lets through to the library's video writer: the
// settings a writer can store faithfully, and frames that match the writer
// that is open. The checks of the recording entries (declared in
// entry_checks.h) are in recording_rules.cpp.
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

// The shape of the frames a writer opened with these arguments takes.
FrameShape WriterFrames(int32_t width, int32_t height, bool isColor);

}  // namespace korvane::guarded
