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

// The frame rate the result video is recorded at: the source's own where every
// codec the demo offers stores it faithfully (from 0.01 up to below 1000 fps),
// 25 elsewhere, as for a source that declares none. FFmpeg's encoders refuse
// 0.001 fps and below, and OpenCV then hands the frames to a writer that stores
// each one millions of times, or none; AVI keeps only some of the frames above
// 1000 fps. Pinned by the SourceRate case of tests/hosts/demo_recording_check.py.
constexpr double kFallbackFps = 25.0;
double RecordingFps(double sourceFps);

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
