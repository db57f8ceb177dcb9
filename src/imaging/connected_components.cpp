// Connected-component visualisation. Placeholder until built.
#include "../processor/korvane.h"

namespace korvane {

void Korvane::LabelComponents(ImageInfo*) {}

}  // namespace korvane
