// Video capture control. Placeholders until the video source is built: they do
// nothing and report failure, so the table keeps its final shape.
#include "../processor/korvane.h"

namespace korvane {

bool Korvane::OpenVideo(const char*, int32_t) { return false; }
bool Korvane::OpenCamera(int32_t, int32_t) { return false; }
void Korvane::CloseCapture() {}
void Korvane::GetVideoInfo(VideoInfo*) {}
bool Korvane::ReadFrame(ImageInfo*) { return false; }
bool Korvane::SetPositionMsec(double) { return false; }
bool Korvane::SetPositionFrame(int32_t) { return false; }
bool Korvane::SetFps(double) { return false; }

}  // namespace korvane
