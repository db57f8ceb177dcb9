// Character set handling for decoders that hand out a symbol's raw bytes.
#include "text_encoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "qr_readers.h"

#if __has_include(<iconv.h>)
#  include <iconv.h>
#  define KORVANE_HAVE_ICONV 1
#elif defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>

#  include <cstring>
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

}  // namespace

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

namespace {

// False when the converter is missing or the bytes do not convert completely.
bool Convert(const std::string& s, const char* charset, std::string* out) {
#ifdef KORVANE_HAVE_ICONV
  iconv_t converter = iconv_open("UTF-8", charset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buffer(s.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(s.data());
  size_t inLeft = s.size();
  char* outPtr = &buffer[0];
  size_t outLeft = buffer.size();
  size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
  // A character cut off at the end fails only in the flush.
  if (done != static_cast<size_t>(-1)) done = iconv(converter, nullptr, nullptr, &outPtr, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  buffer.resize(buffer.size() - outLeft);
  *out = std::move(buffer);
  return true;
#elif defined(_WIN32)
  // Windows has no iconv: its own code pages convert, through UTF-16. It has
  // none for ISO-8859-10, -14 and -16; UTF-16BE is swapped here.
  static const struct {
    const char* name;
    UINT codePage;
  } kCodePages[] = {
      {"CP437", 437},        {"ISO-8859-1", 28591}, {"ISO-8859-2", 28592},  {"ISO-8859-3", 28593},
      {"ISO-8859-4", 28594}, {"ISO-8859-5", 28595}, {"ISO-8859-6", 28596},  {"ISO-8859-7", 28597},
      {"ISO-8859-8", 28598}, {"ISO-8859-9", 28599}, {"ISO-8859-13", 28603}, {"ISO-8859-15", 28605},
      {"SHIFT_JIS", 932},    {"CP1250", 1250},      {"CP1251", 1251},       {"CP1252", 1252},
      {"CP1256", 1256},      {"UTF-8", CP_UTF8},    {"ASCII", 20127},       {"BIG5", 950},
      {"GB18030", 54936},    {"EUC-KR", 51949},     {"UTF-16BE", 1201},
  };
  UINT codePage = 0;
  for (const auto& entry : kCodePages) {
    if (std::strcmp(entry.name, charset) == 0) codePage = entry.codePage;
  }
  if (codePage == 0) return false;
  // Wine (8) has no GB18030 code page; GBK, its two-byte part, reads what
  // GB2312 and GBK wrote and refuses the four-byte sequences.
  if (codePage == 54936 && !IsValidCodePage(codePage)) codePage = 936;
  if (s.empty()) {
    out->clear();
    return true;
  }
  std::wstring wide;
  if (codePage == 1201) {
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); i += 2)
      wide.push_back(static_cast<wchar_t>((At(s, i) << 8) | At(s, i + 1)));
  } else {
    const int inSize = static_cast<int>(s.size());
    const int wideSize = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), inSize, nullptr, 0);
    if (wideSize <= 0) return false;
    wide.resize(static_cast<size_t>(wideSize));
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, s.data(), inSize, &wide[0], wideSize) !=
        wideSize) {
      return false;
    }
  }
  const int wideSize = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  std::string buffer(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wideSize, &buffer[0], size, nullptr,
                          nullptr) != size) {
    return false;
  }
  *out = std::move(buffer);
  return true;
#else
  (void)s;
  (void)charset;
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

// The character set an ECI designator names, as iconv knows it; null for ECIs
// that name none this converts.
const char* CharsetOfEci(int eci) {
  static const char* const kIso8859[] = {"ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",
                                         "ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",
                                         "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", nullptr,
                                         "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
  if (eci == 0 || eci == 2) return "CP437";
  if (eci == 1) return "ISO-8859-1";
  if (eci >= 3 && eci <= 18) return kIso8859[eci - 3];
  switch (eci) {
    case 20:
      return "SHIFT_JIS";
    case 21:
      return "CP1250";
    case 22:
      return "CP1251";
    case 23:
      return "CP1252";
    case 24:
      return "CP1256";
    case 25:
      return "UTF-16BE";
    case 26:
      return "UTF-8";
    case 27:
      return "ASCII";
    case 28:
      return "BIG5";
    // 29 was registered for GB2312; GB18030 (32) reads every GB2312 text alike.
    case 29:
    case 32:
      return "GB18030";
    case 30:
      return "EUC-KR";
    // Binary data, read like the bytes of a code without a designator.
    case 899:
      return "ISO-8859-1";
    default:
      return nullptr;
  }
}

}  // namespace

std::string ToUtf8(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  std::string text;
  if (LooksLikeShiftJis(bytes) && Convert(bytes, "SHIFT_JIS", &text)) return text;
  return FromLatin1(bytes);
}

std::optional<std::string> EciContentToUtf8(const std::string& content) {
  // "]Q2": a QR code with ECI designators and without FNC1.
  if (content.compare(0, 3, "]Q2") != 0) return std::nullopt;
  std::string text, bytes;
  int eci = -1;  // none given yet
  // The bytes under one designator convert together: a character may stand
  // across two segments.
  const auto convert = [&] {
    if (bytes.empty()) return true;
    std::string part;
    if (eci < 0) {
      part = ToUtf8(bytes);
    } else {
      const char* charset = CharsetOfEci(eci);
      if (charset == nullptr || !Convert(bytes, charset, &part)) return false;
    }
    text += part;
    bytes.clear();
    return true;
  };
  for (size_t i = 3; i < content.size(); ++i) {
    if (content[i] != '\\') {
      bytes += content[i];
      continue;
    }
    if (i + 1 < content.size() && content[i + 1] == '\\') {
      bytes += content[++i];
      continue;
    }
    if (i + 6 >= content.size()) return std::nullopt;
    int next = 0;
    for (size_t k = i + 1; k <= i + 6; ++k) {
      if (content[k] < '0' || content[k] > '9') return std::nullopt;
      next = next * 10 + (content[k] - '0');
    }
    if (next != eci && !convert()) return std::nullopt;
    eci = next;
    i += 6;
  }
  if (!convert()) return std::nullopt;
  return text;
}

bool IsPlainAscii(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<uint8_t>(c);
    return b > 0 && b < 0x80;
  });
}

std::string PayloadToUtf8(const std::string& payload, const cv::Mat& gray,
                          const std::vector<cv::Point>& corners) {
  if (IsPlainAscii(payload)) return payload;
  // Only the symbol that the reader decoded: its payload as raw bytes, or
  // already converted (ZBar converts what stands under designators it knows).
  // The symbol also tells Kanji mode from bytes that look alike.
  if (const auto symbol = ReadSymbolAt(gray, corners)) {
    if (payload == symbol->bytes || payload == symbol->text) return symbol->text;
  }
  return ToUtf8(payload);
}

}  // namespace korvane
