// Video recording. Placeholders until the writer is built.
#include "../processor/korvane.h"

namespace korvane {

bool Korvane::OpenWriter(const char*, int32_t, double, int32_t, int32_t, bool) { return false; }
void Korvane::CloseWriter() {}
void Korvane::WriteFrame() {}
void Korvane::WriteImage(const ImageInfo*) {}

}  // namespace korvane
