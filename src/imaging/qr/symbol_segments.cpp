// Reading a QR symbol's segments back from its module grid: the function
// patterns, format information, codeword placement and block interleaving of
// the QR code symbology. Error correction is only checked, never applied: a
// grid that needs correcting is left to the readers' own text.
#include "symbol_segments.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <opencv2/imgproc.hpp>

namespace korvane {

namespace {

// The error correction blocks of one version and level: `shortBlocks` blocks of
// `shortData` data codewords, then `longBlocks` of one more, each followed by
// `check` Reed-Solomon codewords.
struct BlockLayout {
  uint8_t check, shortBlocks, shortData, longBlocks;
};

// By version (1 to 40), then level L, M, Q, H.
constexpr BlockLayout kBlocks[40][4] = {
    {{7, 1, 19, 0}, {10, 1, 16, 0}, {13, 1, 13, 0}, {17, 1, 9, 0}},
    {{10, 1, 34, 0}, {16, 1, 28, 0}, {22, 1, 22, 0}, {28, 1, 16, 0}},
    {{15, 1, 55, 0}, {26, 1, 44, 0}, {18, 2, 17, 0}, {22, 2, 13, 0}},
    {{20, 1, 80, 0}, {18, 2, 32, 0}, {26, 2, 24, 0}, {16, 4, 9, 0}},
    {{26, 1, 108, 0}, {24, 2, 43, 0}, {18, 2, 15, 2}, {22, 2, 11, 2}},
    {{18, 2, 68, 0}, {16, 4, 27, 0}, {24, 4, 19, 0}, {28, 4, 15, 0}},
    {{20, 2, 78, 0}, {18, 4, 31, 0}, {18, 2, 14, 4}, {26, 4, 13, 1}},
    {{24, 2, 97, 0}, {22, 2, 38, 2}, {22, 4, 18, 2}, {26, 4, 14, 2}},
    {{30, 2, 116, 0}, {22, 3, 36, 2}, {20, 4, 16, 4}, {24, 4, 12, 4}},
    {{18, 2, 68, 2}, {26, 4, 43, 1}, {24, 6, 19, 2}, {28, 6, 15, 2}},
    {{20, 4, 81, 0}, {30, 1, 50, 4}, {28, 4, 22, 4}, {24, 3, 12, 8}},
    {{24, 2, 92, 2}, {22, 6, 36, 2}, {26, 4, 20, 6}, {28, 7, 14, 4}},
    {{26, 4, 107, 0}, {22, 8, 37, 1}, {24, 8, 20, 4}, {22, 12, 11, 4}},
    {{30, 3, 115, 1}, {24, 4, 40, 5}, {20, 11, 16, 5}, {24, 11, 12, 5}},
    {{22, 5, 87, 1}, {24, 5, 41, 5}, {30, 5, 24, 7}, {24, 11, 12, 7}},
    {{24, 5, 98, 1}, {28, 7, 45, 3}, {24, 15, 19, 2}, {30, 3, 15, 13}},
    {{28, 1, 107, 5}, {28, 10, 46, 1}, {28, 1, 22, 15}, {28, 2, 14, 17}},
    {{30, 5, 120, 1}, {26, 9, 43, 4}, {28, 17, 22, 1}, {28, 2, 14, 19}},
    {{28, 3, 113, 4}, {26, 3, 44, 11}, {26, 17, 21, 4}, {26, 9, 13, 16}},
    {{28, 3, 107, 5}, {26, 3, 41, 13}, {30, 15, 24, 5}, {28, 15, 15, 10}},
    {{28, 4, 116, 4}, {26, 17, 42, 0}, {28, 17, 22, 6}, {30, 19, 16, 6}},
    {{28, 2, 111, 7}, {28, 17, 46, 0}, {30, 7, 24, 16}, {24, 34, 13, 0}},
    {{30, 4, 121, 5}, {28, 4, 47, 14}, {30, 11, 24, 14}, {30, 16, 15, 14}},
    {{30, 6, 117, 4}, {28, 6, 45, 14}, {30, 11, 24, 16}, {30, 30, 16, 2}},
    {{26, 8, 106, 4}, {28, 8, 47, 13}, {30, 7, 24, 22}, {30, 22, 15, 13}},
    {{28, 10, 114, 2}, {28, 19, 46, 4}, {28, 28, 22, 6}, {30, 33, 16, 4}},
    {{30, 8, 122, 4}, {28, 22, 45, 3}, {30, 8, 23, 26}, {30, 12, 15, 28}},
    {{30, 3, 117, 10}, {28, 3, 45, 23}, {30, 4, 24, 31}, {30, 11, 15, 31}},
    {{30, 7, 116, 7}, {28, 21, 45, 7}, {30, 1, 23, 37}, {30, 19, 15, 26}},
    {{30, 5, 115, 10}, {28, 19, 47, 10}, {30, 15, 24, 25}, {30, 23, 15, 25}},
    {{30, 13, 115, 3}, {28, 2, 46, 29}, {30, 42, 24, 1}, {30, 23, 15, 28}},
    {{30, 17, 115, 0}, {28, 10, 46, 23}, {30, 10, 24, 35}, {30, 19, 15, 35}},
    {{30, 17, 115, 1}, {28, 14, 46, 21}, {30, 29, 24, 19}, {30, 11, 15, 46}},
    {{30, 13, 115, 6}, {28, 14, 46, 23}, {30, 44, 24, 7}, {30, 59, 16, 1}},
    {{30, 12, 121, 7}, {28, 12, 47, 26}, {30, 39, 24, 14}, {30, 22, 15, 41}},
    {{30, 6, 121, 14}, {28, 6, 47, 34}, {30, 46, 24, 10}, {30, 2, 15, 64}},
    {{30, 17, 122, 4}, {28, 29, 46, 14}, {30, 49, 24, 10}, {30, 24, 15, 46}},
    {{30, 4, 122, 18}, {28, 13, 46, 32}, {30, 48, 24, 14}, {30, 42, 15, 32}},
    {{30, 20, 117, 4}, {28, 40, 47, 7}, {30, 43, 24, 22}, {30, 10, 15, 67}},
    {{30, 19, 118, 6}, {28, 18, 47, 31}, {30, 34, 24, 34}, {30, 20, 15, 61}},
};

// Arithmetic in GF(256) with the QR code's polynomial x^8 + x^4 + x^3 + x^2 + 1.
struct Galois {
  std::array<uint8_t, 512> exp{};
  std::array<int, 256> log{};
  Galois() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = exp[i + 255] = static_cast<uint8_t>(x);
      log[x] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
  }
  uint8_t Multiply(uint8_t a, uint8_t b) const { return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]]; }
};

// A block is a codeword of the Reed-Solomon code when its polynomial vanishes at
// the generator's roots, alpha^0 to alpha^(check - 1).
bool PassesCheck(const std::vector<uint8_t>& block, int check) {
  static const Galois field;
  for (int j = 0; j < check; ++j) {
    const uint8_t root = field.exp[j];
    uint8_t value = 0;
    for (const uint8_t c : block) value = field.Multiply(value, root) ^ c;
    if (value != 0) return false;
  }
  return true;
}

// The symbol's modules, true for dark; x is the column, y the row.
struct Grid {
  int size = 0;
  std::vector<uint8_t> dark;
  bool At(int x, int y) const { return dark[static_cast<size_t>(y) * size + x] != 0; }
};

std::vector<int> AlignmentCentres(int version) {
  if (version == 1) return {};
  const int count = version / 7 + 2;
  const int size = 17 + 4 * version;
  const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int> centres(static_cast<size_t>(count));
  centres[0] = 6;
  for (int i = count - 1, position = size - 7; i >= 1; --i, position -= step) centres[i] = position;
  return centres;
}

// Which modules hold no data: finders with their separators and the format
// information, timing rows, alignment patterns, version information.
std::vector<uint8_t> FunctionModules(int version) {
  const int size = 17 + 4 * version;
  std::vector<uint8_t> function(static_cast<size_t>(size) * size, 0);
  auto mark = [&](int x0, int y0, int width, int height) {
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) function[static_cast<size_t>(y) * size + x] = 1;
  };
  mark(0, 0, 9, 9);
  mark(size - 8, 0, 8, 9);
  mark(0, size - 8, 9, 8);
  mark(6, 0, 1, size);
  mark(0, 6, size, 1);
  const std::vector<int> centres = AlignmentCentres(version);
  const size_t n = centres.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      if ((i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0)) continue;
      mark(centres[i] - 2, centres[j] - 2, 5, 5);
    }
  }
  if (version >= 7) {
    mark(size - 11, 0, 3, 6);
    mark(0, size - 11, 6, 3);
  }
  return function;
}

bool Masked(int mask, int x, int y) {
  switch (mask) {
    case 0:
      return (x + y) % 2 == 0;
    case 1:
      return y % 2 == 0;
    case 2:
      return x % 3 == 0;
    case 3:
      return (x + y) % 3 == 0;
    case 4:
      return (x / 3 + y / 2) % 2 == 0;
    case 5:
      return x * y % 2 + x * y % 3 == 0;
    case 6:
      return (x * y % 2 + x * y % 3) % 2 == 0;
    default:
      return ((x + y) % 2 + x * y % 3) % 2 == 0;
  }
}

// The 15-bit format word of a level's two bits and a mask.
int FormatWord(int levelBits, int mask) {
  const int data = levelBits << 3 | mask;
  int remainder = data;
  for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
  return (data << 10 | (remainder & 0x3FF)) ^ 0x5412;
}

// Level (0 to 3 for L, M, Q, H) and mask from the nearer of the two copies of
// the format information; false when neither is within 3 bits of a valid word.
bool ReadFormat(const Grid& grid, int* level, int* mask) {
  const int size = grid.size;
  int first = 0, second = 0;
  auto put = [](int* word, int bit, bool dark) { *word |= (dark ? 1 : 0) << bit; };
  for (int i = 0; i <= 5; ++i) put(&first, i, grid.At(8, i));
  put(&first, 6, grid.At(8, 7));
  put(&first, 7, grid.At(8, 8));
  put(&first, 8, grid.At(7, 8));
  for (int i = 9; i < 15; ++i) put(&first, i, grid.At(14 - i, 8));
  for (int i = 0; i < 8; ++i) put(&second, i, grid.At(size - 1 - i, 8));
  for (int i = 8; i < 15; ++i) put(&second, i, grid.At(8, size - 15 + i));
  constexpr int kLevelOfBits[4] = {1, 0, 3, 2};  // format bits 00 M, 01 L, 10 H, 11 Q
  int best = 4;
  for (int bits = 0; bits < 4; ++bits) {
    for (int m = 0; m < 8; ++m) {
      const int word = FormatWord(bits, m);
      const auto differing = [word](int read) {
        return static_cast<int>(std::bitset<15>(word ^ read).count());
      };
      const int distance = std::min(differing(first), differing(second));
      if (distance < best) best = distance, *level = kLevelOfBits[bits], *mask = m;
    }
  }
  return best <= 3;
}

// The data codewords, de-interleaved, when every block passes its check.
std::optional<std::vector<uint8_t>> ReadDataCodewords(const Grid& grid, int version) {
  int level = 0, mask = 0;
  if (!ReadFormat(grid, &level, &mask)) return std::nullopt;
  const int size = grid.size;
  const std::vector<uint8_t> function = FunctionModules(version);
  const BlockLayout& layout = kBlocks[version - 1][level];
  const int blocks = layout.shortBlocks + layout.longBlocks;
  const int total = layout.shortBlocks * (layout.shortData + layout.check) +
                    layout.longBlocks * (layout.shortData + 1 + layout.check);
  std::vector<uint8_t> codewords;
  codewords.reserve(static_cast<size_t>(total));
  int bits = 0, current = 0;
  // Two-module columns from the right, upwards and downwards in turn, skipping
  // the vertical timing column.
  for (int right = size - 1; right >= 1 && static_cast<int>(codewords.size()) < total; right -= 2) {
    if (right == 6) right = 5;
    const bool upward = ((right + 1) & 2) == 0;
    for (int step = 0; step < size; ++step) {
      const int y = upward ? size - 1 - step : step;
      for (int x = right; x >= right - 1; --x) {
        if (function[static_cast<size_t>(y) * size + x]) continue;
        current = current << 1 | ((grid.At(x, y) != Masked(mask, x, y)) ? 1 : 0);
        if (++bits == 8) {
          if (static_cast<int>(codewords.size()) < total) codewords.push_back(static_cast<uint8_t>(current));
          bits = 0, current = 0;
        }
      }
    }
  }
  if (static_cast<int>(codewords.size()) != total) return std::nullopt;
  std::vector<std::vector<uint8_t>> split(static_cast<size_t>(blocks));
  size_t next = 0;
  for (int i = 0; i <= layout.shortData; ++i) {
    for (int b = 0; b < blocks; ++b) {
      if (i < layout.shortData || b >= layout.shortBlocks) split[b].push_back(codewords[next++]);
    }
  }
  for (int i = 0; i < layout.check; ++i)
    for (int b = 0; b < blocks; ++b) split[b].push_back(codewords[next++]);
  std::vector<uint8_t> data;
  for (auto& block : split) {
    if (!PassesCheck(block, layout.check)) return std::nullopt;
    data.insert(data.end(), block.begin(), block.end() - layout.check);
  }
  return data;
}

class BitReader {
 public:
  explicit BitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  size_t Left() const { return bytes_.size() * 8 - position_; }
  // False when fewer than `count` bits are left.
  bool Read(int count, int* value) {
    if (Left() < static_cast<size_t>(count)) return false;
    *value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      *value = *value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1);
    }
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

// Appends `digits` decimal digits of `value`, false when it has more.
bool PutDigits(int value, int digits, std::string* out) {
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  if (value != 0) return false;
  *out += text;
  return true;
}

// The segments of a data bit stream. FNC1 and Hanzi streams, whose text the
// readers shape in their own ways, give nothing.
std::optional<std::vector<SymbolSegment>> ParseStream(const std::vector<uint8_t>& data, int version) {
  static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  const int sizeClass = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  constexpr int kNumericCount[3] = {10, 12, 14}, kAlphanumericCount[3] = {9, 11, 13},
                kByteCount[3] = {8, 16, 16}, kKanjiCount[3] = {8, 10, 12};
  BitReader reader(data);
  std::vector<SymbolSegment> segments;
  int eci = -1, mode = 0, count = 0, value = 0;
  while (reader.Left() >= 4) {
    if (!reader.Read(4, &mode)) return std::nullopt;
    if (mode == 0) break;
    SymbolSegment segment{SymbolSegment::Mode::Byte, eci, {}};
    switch (mode) {
      case 7: {  // ECI designator: 1, 2 or 3 bytes
        int first = 0, rest = 0;
        if (!reader.Read(8, &first)) return std::nullopt;
        if ((first & 0x80) == 0) {
          eci = first;
        } else if ((first & 0xC0) == 0x80 && reader.Read(8, &rest)) {
          eci = (first & 0x3F) << 8 | rest;
        } else if ((first & 0xE0) == 0xC0 && reader.Read(16, &rest)) {
          eci = (first & 0x1F) << 16 | rest;
        } else {
          return std::nullopt;
        }
        continue;
      }
      case 3:  // structured append: position and parity
        if (!reader.Read(16, &value)) return std::nullopt;
        continue;
      case 1:
        segment.mode = SymbolSegment::Mode::Numeric;
        if (!reader.Read(kNumericCount[sizeClass], &count)) return std::nullopt;
        for (; count >= 3; count -= 3) {
          if (!reader.Read(10, &value) || !PutDigits(value, 3, &segment.bytes)) return std::nullopt;
        }
        if (count > 0 &&
            (!reader.Read(count == 2 ? 7 : 4, &value) || !PutDigits(value, count, &segment.bytes))) {
          return std::nullopt;
        }
        break;
      case 2:
        segment.mode = SymbolSegment::Mode::Alphanumeric;
        if (!reader.Read(kAlphanumericCount[sizeClass], &count)) return std::nullopt;
        for (; count >= 2; count -= 2) {
          if (!reader.Read(11, &value) || value >= 45 * 45) return std::nullopt;
          segment.bytes += kAlphanumeric[value / 45];
          segment.bytes += kAlphanumeric[value % 45];
        }
        if (count == 1) {
          if (!reader.Read(6, &value) || value >= 45) return std::nullopt;
          segment.bytes += kAlphanumeric[value];
        }
        break;
      case 4:
        if (!reader.Read(kByteCount[sizeClass], &count)) return std::nullopt;
        for (int i = 0; i < count; ++i) {
          if (!reader.Read(8, &value)) return std::nullopt;
          segment.bytes += static_cast<char>(value);
        }
        break;
      case 8:
        segment.mode = SymbolSegment::Mode::Kanji;
        if (!reader.Read(kKanjiCount[sizeClass], &count)) return std::nullopt;
        for (int i = 0; i < count; ++i) {
          if (!reader.Read(13, &value)) return std::nullopt;
          const int packed = (value / 0xC0) << 8 | (value % 0xC0);
          const int pair = packed + (packed < 0x1F00 ? 0x8140 : 0xC140);
          segment.bytes += static_cast<char>(pair >> 8);
          segment.bytes += static_cast<char>(pair & 0xFF);
        }
        break;
      default:
        return std::nullopt;
    }
    segments.push_back(std::move(segment));
  }
  return segments;
}

// The image under the module grid spanned by the symbol's four corners.
class GridView {
 public:
  // `modules` in module coordinates (the symbol spans 0 to size) land on
  // `image` in pixels.
  GridView(const cv::Mat& gray, int size, const std::vector<cv::Point2f>& modules,
           const std::vector<cv::Point2f>& image)
      : gray_(gray), size_(size) {
    cv::getPerspectiveTransform(modules, image).copyTo(mapping_);
  }
  // The symbol's outer corners: top-left, top-right, bottom-right, bottom-left.
  GridView(const cv::Mat& gray, const std::vector<cv::Point2f>& corners, int size)
      : GridView(gray, size, Square(size), corners) {}
  int size() const { return size_; }
  cv::Point2d Map(double mx, double my) const {
    const double* h = mapping_.ptr<double>();
    const double w = h[6] * mx + h[7] * my + h[8];
    return {(h[0] * mx + h[1] * my + h[2]) / w, (h[3] * mx + h[4] * my + h[5]) / w};
  }
  // The gray value at module coordinates (mx, my), -1 outside the image (or
  // nowhere, for a degenerate mapping).
  int At(double mx, double my) const {
    const cv::Point2d p = Map(mx, my);
    if (!(p.x >= 0 && p.y >= 0 && p.x < gray_.cols && p.y < gray_.rows)) return -1;
    return gray_.at<uint8_t>(static_cast<int>(p.y), static_cast<int>(p.x));
  }
  const cv::Mat& gray() const { return gray_; }

 private:
  static std::vector<cv::Point2f> Square(int size) {
    const float s = static_cast<float>(size);
    return {{0, 0}, {s, 0}, {s, s}, {0, s}};
  }
  const cv::Mat& gray_;
  int size_;
  cv::Mat mapping_;
};

// Between the dark and the light of the area the corners span.
int Threshold(const GridView& view) {
  std::vector<uint8_t> values;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int v = view.At((x + 0.5) * view.size() / 32.0, (y + 0.5) * view.size() / 32.0);
      if (v >= 0) values.push_back(static_cast<uint8_t>(v));
    }
  }
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return (values[values.size() / 10] + values[values.size() * 9 / 10] + 1) / 2;
}

// Where a module sits inside the grid: the corners readers report are often a
// fraction of a module off.
struct Placement {
  double dx = 0, dy = 0;
  bool inverted = false;  // light modules on dark
  double agreement = 0;   // of the finder patterns and timing rows
};

bool Dark(const GridView& view, const Placement& p, int threshold, int x, int y) {
  const int v = view.At(x + 0.5 + p.dx, y + 0.5 + p.dy);
  return (v >= 0 && v < threshold) != p.inverted;
}

// The placement under which the grid shows the finder patterns and timing rows
// of its size best.
Placement BestPlacement(const GridView& view, int threshold) {
  const int size = view.size();
  std::vector<std::pair<cv::Point, bool>> expected;
  for (const cv::Point origin : {cv::Point(0, 0), cv::Point(size - 7, 0), cv::Point(0, size - 7)}) {
    for (int dy = 0; dy < 7; ++dy) {
      for (int dx = 0; dx < 7; ++dx) {
        const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
        expected.push_back({origin + cv::Point(dx, dy), ring != 2});
      }
    }
  }
  for (int i = 8; i < size - 8; ++i) {
    expected.push_back({cv::Point(i, 6), i % 2 == 0});
    expected.push_back({cv::Point(6, i), i % 2 == 0});
  }
  Placement best;
  for (int iy = -2; iy <= 2; ++iy) {
    for (int ix = -2; ix <= 2; ++ix) {
      Placement p{0.2 * ix, 0.2 * iy, false, 0};
      int agree = 0;
      for (const auto& [module, dark] : expected)
        agree += Dark(view, p, threshold, module.x, module.y) == dark;
      const double share = static_cast<double>(agree) / expected.size();
      p.inverted = share < 0.5;
      p.agreement = std::max(share, 1.0 - share);
      if (p.agreement > best.agreement) best = p;
    }
  }
  return best;
}

Grid Sample(const GridView& view, const Placement& placement, int threshold) {
  Grid grid;
  grid.size = view.size();
  grid.dark.reserve(static_cast<size_t>(grid.size) * grid.size);
  for (int y = 0; y < grid.size; ++y)
    for (int x = 0; x < grid.size; ++x) grid.dark.push_back(Dark(view, placement, threshold, x, y) ? 1 : 0);
  return grid;
}

// The grid fitted to the centres of the finder patterns and, from version 2
// on, of the bottom-right alignment pattern, each found within a module of
// where `view` puts it: the corners readers report are often more than half a
// module off at one end of the symbol.
GridView FitToPatterns(const GridView& view, int threshold, bool inverted, int version) {
  const int size = view.size();
  const double far = size - 3.5;
  struct Anchor {
    cv::Point2d centre;  // module coordinates
    int radius;          // 3: finder pattern, 2: alignment pattern
  };
  std::vector<Anchor> anchors = {{{3.5, 3.5}, 3}, {{far, 3.5}, 3}, {{3.5, far}, 3}};
  if (version >= 2) anchors.push_back({{size - 6.5, size - 6.5}, 2});
  std::vector<cv::Point2f> modules, image;
  cv::Point2d shift(0, 0);
  for (const Anchor& anchor : anchors) {
    // The middle of the offsets that match best: any offset within the
    // pattern's modules matches alike.
    int bestScore = -1, ties = 0;
    cv::Point2d sum(0, 0);
    for (int iy = -4; iy <= 4; ++iy) {
      for (int ix = -4; ix <= 4; ++ix) {
        const cv::Point2d at = anchor.centre + cv::Point2d(0.25 * ix, 0.25 * iy);
        int score = 0;
        for (int dy = -anchor.radius; dy <= anchor.radius; ++dy) {
          for (int dx = -anchor.radius; dx <= anchor.radius; ++dx) {
            const int v = view.At(at.x + dx, at.y + dy);
            const bool dark = (v >= 0 && v < threshold) != inverted;
            score += dark == (std::max(std::abs(dx), std::abs(dy)) != anchor.radius - 1) ? 1 : 0;
          }
        }
        if (score > bestScore) bestScore = score, ties = 0, sum = cv::Point2d(0, 0);
        if (score == bestScore) ++ties, sum += at - anchor.centre;
      }
    }
    const cv::Point2d best = sum * (1.0 / ties);
    modules.emplace_back(anchor.centre);
    image.emplace_back(view.Map(anchor.centre.x + best.x, anchor.centre.y + best.y));
    shift += best;
  }
  if (version == 1) {
    // No alignment pattern: the fourth corner moves as the finders did.
    shift *= 1.0 / 3;
    modules.emplace_back(far, far);
    image.emplace_back(view.Map(far + shift.x, far + shift.y));
  }
  // Anchors in the order top-left, top-right, bottom-right, bottom-left.
  std::swap(modules[2], modules[3]);
  std::swap(image[2], image[3]);
  if (!cv::isContourConvex(image)) return view;
  return GridView(view.gray(), size, modules, image);
}

}  // namespace

std::optional<std::vector<SymbolSegment>> ReadSymbolSegments(const cv::Mat& gray,
                                                             const std::vector<cv::Point>& corners) {
  if (gray.empty() || gray.type() != CV_8UC1 || corners.size() != 4) return std::nullopt;
  const std::vector<cv::Point2f> outline(corners.begin(), corners.end());
  // At least a pixel for each module of the smallest symbol, and a proper
  // quadrilateral for the mapping.
  if (!cv::isContourConvex(outline) || cv::contourArea(outline) < 21 * 21) return std::nullopt;
  const int threshold = Threshold(GridView(gray, outline, 21));
  if (threshold < 0) return std::nullopt;
  // The version is not known: every size whose finders and timing rows show.
  for (int version = 1; version <= 40; ++version) {
    const GridView rough(gray, outline, 17 + 4 * version);
    const Placement first = BestPlacement(rough, threshold);
    if (first.agreement < 0.8) continue;
    // The corners as given, then fitted to the patterns: a grid that samples
    // wrongly fails the check, so trying both is safe.
    for (const GridView& view : {rough, FitToPatterns(rough, threshold, first.inverted, version)}) {
      const Placement placement = BestPlacement(view, threshold);
      if (placement.agreement < 0.9) continue;
      const auto data = ReadDataCodewords(Sample(view, placement, threshold), version);
      if (data) return ParseStream(*data, version);
    }
  }
  return std::nullopt;
}

}  // namespace korvane
