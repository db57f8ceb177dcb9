// What a writer stores faithfully: the settings of OpenWriter that the guarded
// table lets through, the OpenCV backends whose files it takes, and what a
// path's name tells of the writer it makes. Measured through the table on
// files read back with ffprobe -count_frames (docs/guarded-table.md has the
// figures); each answers the refusal's text, or "" to go ahead.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::guarded {

// OpenWriter's arguments that no writer of this build stores faithfully,
// checked before anything reaches OpenCV.
std::string SettingsRefusal(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height);

// The writer OpenCV opened with `backend` (cv::VideoWriter::getBackendName),
// checked once it is open: the backends whose files were not measured are
// refused, and so are the settings a measured one stores otherwise.
std::string BackendRefusal(const std::string& backend, const char* path, double fps);

// Whether the path names one image file, with no frame counter (%d, %03d) in
// its name: OpenCV's FFmpeg writer stores the first frame there and drops the
// others.
bool HoldsOneImage(const char* path);

}  // namespace korvane::guarded
