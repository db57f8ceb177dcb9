// QR code reading. Placeholder until built.
#include "../processor/korvane.h"

namespace korvane {

bool Korvane::DetectQrCode(ImageInfo*, QrCodeResult*) { return false; }

}  // namespace korvane
