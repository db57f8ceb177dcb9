// Video recording: the processor's one writer. The file's format is whatever
// cv::VideoWriter makes of the host's path and four-character code.
#include <opencv2/videoio.hpp>

#include "../processor/korvane.h"
#include "../processor/wrap.h"

namespace korvane {

// One attempt, OpenCV choosing the backend; nothing closed first.
bool Korvane::OpenWriter(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height,
                         bool isColor) {
  writer.open(cv::String(path), fourcc, fps, cv::Size(width, height), isColor);
  return writer.isOpened();
}

void Korvane::CloseWriter() {
  if (writer.isOpened()) writer.release();
}

// The frame goes to the writer as it is: no resizing, no colour conversion.
void Korvane::WriteFrame() { writer.write(frame); }

// A header over the host's pixels for the length of the call; nothing of the
// host's changes and no result is published.
void Korvane::WriteImage(const ImageInfo* image) { writer.write(WrapImage(*image)); }

// For the guarded table, which takes the files of some backends only.
std::string Korvane::WriterBackend() { return writer.isOpened() ? writer.getBackendName() : std::string(); }

}  // namespace korvane
