// Checks that the result video really holds what the demo recorded. The
// writer reports nothing when the disk fills or a write fails, so the demo
// looks at the file itself: where it goes, whether it can still grow, and,
// once closed, how many frames a reader gets back out of it.
#pragma once

#include <string>

#include "korvane64.h"

namespace demo {

// Why a video cannot be recorded at path (a device, a FIFO, a folder), in
// one line; empty when path is a regular file or does not exist yet.
std::string RecordingDestinationProblem(const std::string& path);

// Why the file at path can take no more frames: it has reached the process's
// file size limit, or its file system is full. Empty while it can grow.
std::string WhyFileCannotGrow(const std::string& path);

// What the library reads back from a video: its frames, counted one by one
// (a truncated file's frame count property is not to be trusted), and the
// size of the first.
struct StoredVideo {
  long frames = 0;
  int width = 0;
  int height = 0;
};

// Reads the video at path through the processor's capture, which must be
// closed; leaves it closed.
StoredVideo ReadBackVideo(const KorvaneTable& table, const std::string& path);

}  // namespace demo
