// Video capture control: the processor's one source, its properties, and the
// reading of frames into `frame`.
#include <opencv2/highgui.hpp>
#include <opencv2/videoio.hpp>

#include "../processor/korvane.h"
#include "saturate.h"

namespace korvane {

// Attempts follow one another at once. Nothing is closed first: replacing an
// open source is left to cv::VideoCapture::open, and success is judged by
// isOpened rather than by open's own result.
bool Korvane::OpenVideo(const char* name, int32_t attempts) {
  for (; attempts > 0; --attempts) {
    capture.open(cv::String(name), cv::CAP_ANY);
    if (capture.isOpened()) return true;
  }
  return false;
}

bool Korvane::OpenCamera(int32_t index, int32_t attempts) {
  for (; attempts > 0; --attempts) {
    capture.open(index, cv::CAP_ANY);
    if (capture.isOpened()) return true;
  }
  return false;
}

// `frame` stays as it is, so a description of the last frame remains valid.
void Korvane::CloseCapture() {
  if (capture.isOpened()) capture.release();
}

// Each field is stored before the next query, so fields written before a query
// that throws stay written. The padding bytes are never touched.
void Korvane::GetVideoInfo(VideoInfo* info) {
  info->width = SaturateToInt32(capture.get(cv::CAP_PROP_FRAME_WIDTH));
  info->height = SaturateToInt32(capture.get(cv::CAP_PROP_FRAME_HEIGHT));
  info->frameCount = SaturateToInt32(capture.get(cv::CAP_PROP_FRAME_COUNT));
  info->fps = capture.get(cv::CAP_PROP_FPS);
}

// Every read goes into the same `frame`; the host's record is written only when
// a frame arrived. The 1 ms wait lets HighGUI handle window events of the host.
bool Korvane::ReadFrame(ImageInfo* info) {
  if (!capture.read(frame)) return false;
  DescribeImage(frame, info);
  cv::waitKey(1);
  return true;
}

bool Korvane::SetPositionMsec(double msec) { return capture.set(cv::CAP_PROP_POS_MSEC, msec); }

bool Korvane::SetPositionFrame(int32_t frameIndex) {
  return capture.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(frameIndex));
}

bool Korvane::SetFps(double fps) { return capture.set(cv::CAP_PROP_FPS, fps); }

}  // namespace korvane
