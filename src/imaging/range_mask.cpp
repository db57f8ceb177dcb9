// Colour range mask. Placeholder until built.
#include "../processor/korvane.h"

namespace korvane {

void Korvane::MaskInRange(ImageInfo*, const uint8_t*, const uint8_t*) {}

}  // namespace korvane
