// Character set handling for decoders that hand out a symbol's raw bytes.
#include "text_encoding.h"

#include <cstddef>
#include <cstdint>

#if __has_include(<iconv.h>)
#  include <iconv.h>
#  define KORVANE_HAVE_ICONV 1
#endif

namespace korvane {

namespace {

uint8_t At(const std::string& s, size_t i) { return static_cast<uint8_t>(s[i]); }

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// What the bytes look like when read as Shift_JIS.
struct ShiftJisShape {
  bool valid = true;
  int doubleBytes = 0;
  int longestDoubleRun = 0;
  int c1Bytes = 0;  // 0x80-0x9F: control codes in ISO-8859-1, lead bytes in Shift_JIS
};

ShiftJisShape ShapeAsShiftJis(const std::string& s) {
  ShiftJisShape shape;
  int run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t b = At(s, i);
    if (b >= 0x80 && b <= 0x9F) ++shape.c1Bytes;
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
    if (lead) {
      if (i + 1 >= s.size()) return shape.valid = false, shape;
      const uint8_t t = At(s, i + 1);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return shape.valid = false, shape;
      if (t >= 0x80 && t <= 0x9F) ++shape.c1Bytes;
      ++i;
      ++shape.doubleBytes;
      if (++run > shape.longestDoubleRun) shape.longestDoubleRun = run;
      continue;
    }
    run = 0;
    const bool single = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
    if (!single) return shape.valid = false, shape;
  }
  return shape;
}

// Latin-1 text practically never holds C1 control codes; Japanese words are
// runs of double-byte characters. Short ambiguous texts stay ISO-8859-1.
bool LooksLikeShiftJis(const std::string& s) {
  const ShiftJisShape shape = ShapeAsShiftJis(s);
  return shape.valid && shape.doubleBytes > 0 && (shape.c1Bytes > 0 || shape.longestDoubleRun >= 3);
}

std::string FromLatin1(const std::string& s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t b = At(s, i);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// False when the converter is missing or the bytes do not convert completely.
bool FromShiftJis(const std::string& s, std::string* out) {
#ifdef KORVANE_HAVE_ICONV
  iconv_t converter = iconv_open("UTF-8", "SHIFT_JIS");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buffer(s.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(s.data());
  size_t inLeft = s.size();
  char* outPtr = &buffer[0];
  size_t outLeft = buffer.size();
  const size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  buffer.resize(buffer.size() - outLeft);
  *out = std::move(buffer);
  return true;
#else
  (void)s;
  (void)out;
  return false;
#endif
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = At(s, i);
    size_t extra;
    uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if (!IsContinuation(At(s, i + k))) return false;
      cp = (cp << 6) | (At(s, i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string ToUtf8(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  std::string text;
  if (LooksLikeShiftJis(bytes) && FromShiftJis(bytes, &text)) return text;
  return FromLatin1(bytes);
}

}  // namespace korvane
