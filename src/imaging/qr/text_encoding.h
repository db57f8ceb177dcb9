// Turning raw QR payload bytes into UTF-8 text for hosts.
#pragma once

#include <string>

namespace korvane {

// Valid UTF-8 stays as it is. Otherwise the bytes are read as Shift_JIS when
// they form Shift_JIS text with double-byte characters (the encoding of the
// QR Kanji mode), else as ISO-8859-1 (the QR default for byte segments).
std::string ToUtf8(const std::string& bytes);

}  // namespace korvane
