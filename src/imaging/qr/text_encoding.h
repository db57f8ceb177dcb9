// Turning raw QR payload bytes into UTF-8 text for hosts.
#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// True when every byte is 1 to 127: such text reads alike in every character
// set a designator could name.
bool IsPlainAscii(const std::string& bytes);

// Bytes of a code without a character set designator. Valid UTF-8 stays as it
// is. Otherwise the bytes are read as Shift_JIS when they form Shift_JIS text
// with double-byte characters and either a byte of 0x80 to 0x9F (a control code
// in ISO-8859-1, never in Latin-1 text) or three double-byte characters in a
// row (a Japanese word); else as ISO-8859-1, the QR default for byte segments.
std::string ToUtf8(const std::string& bytes);

// ISO-8859-1 bytes as UTF-8, each byte one character.
std::string FromLatin1(const std::string& bytes);

// The text of content in the ECI protocol ("]Q2", then the bytes, each ECI as a
// backslash and six digits, a literal backslash doubled), as zxing-cpp hands
// it out: byte segments in the character set their ECI names, those before any
// designator as ToUtf8 reads them. Nothing when it is not in that form, or a
// designator names a character set not known here, or the bytes are not valid
// in it.
std::optional<std::string> EciContentToUtf8(const std::string& content);

// The text of a payload that a reader handed out without its designators, as
// raw bytes or with some segments converted: where the symbol at `corners` in
// `gray` (the image the reader read) can be read again (ReadSymbolAt) and holds
// that payload, the symbol's text; otherwise ToUtf8.
std::string PayloadToUtf8(const std::string& payload, const cv::Mat& gray,
                          const std::vector<cv::Point>& corners);

}  // namespace korvane
