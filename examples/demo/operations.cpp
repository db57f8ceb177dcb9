/*
 * Turns the text of an operation chain into Operation values and runs them on an image through the
 * library's function table. ParseOperationChain finds names in kOperations and checks their
 * values, so ApplyOperation can switch on the kind alone. InputProblem judges an image by its
 * size, data pointer and type; it has to be asked before ApplyOperation, which checks nothing
 * itself. The steps of a chain share one ImageInfo that changes as they run, so the question must
 * be put again before each step.
 */
#include "operations.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <sstream>

namespace demo {
namespace {

struct OperationName {
  const char* name;
  OperationKind kind;
  const char* help;
};

// The parser and the help text both read this table. A new operation needs a row here, a case in
// ApplyOperation and its name in the hand-written list of known ones in ParseOperationChain. It
// also needs a case in InputProblem unless it takes every non-empty image.
constexpr OperationName kOperations[] = {
    {"gray", OperationKind::Gray, "colour to one gray channel (needs 3 or 4 channels)"},
    {"otsu", OperationKind::Otsu, "binarise by Otsu's threshold (needs one 8-bit channel: put gray first)"},
    {"threshold", OperationKind::Threshold, "threshold[=LEVEL]: 255 above LEVEL (default 128), else 0"},
    {"dilate", OperationKind::Dilate, "3x3 dilation"},
    {"erode", OperationKind::Erode, "3x3 erosion"},
    {"flipv", OperationKind::FlipVertical, "upside down"},
    {"fliph", OperationKind::FlipHorizontal, "mirror image"},
    {"invert", OperationKind::Invert, "invert every value"},
    {"components", OperationKind::Components,
     "colour map of connected regions with boxes and numbers (needs one 8-bit channel)"},
    {"mask", OperationKind::Mask,
     "mask[=R,G,B:R,G,B]: 255 where a pixel lies within the bounds (default 150,0,0:255,110,110)"},
    {"qr", OperationKind::Qr, "find and decode a QR code, draw its outline and text (needs 8-bit)"},
};

// Accepts a whole decimal number and leaves *level alone on failure. The limits of 100000 either
// way keep the cast to int32_t lossless.
bool ParseLevel(const std::string& text, int32_t* level) {
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < -100000 || value > 100000) return false;
  *level = static_cast<int32_t>(value);
  return true;
}

// "R,G,B" or a single value for all three.
bool ParseColour(const std::string& text, std::array<uint8_t, 3>* colour) {
  std::vector<long> values;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(part.c_str(), &end, 10);
    // strtol reads an empty part as 0 with nothing left over, so without the empty test "1,,3"
    // would pass as 1,0,3.
    if (part.empty() || errno != 0 || *end != '\0' || value < 0 || value > 255) return false;
    values.push_back(value);
  }
  // A single value stands for all three channels: "90" becomes 90,90,90.
  if (values.size() == 1) values.assign(3, values[0]);
  // getline yields no empty piece after a final comma, so "1,2,3," also gives three values and has
  // to be caught by its last character. Empty text never reaches back(), because it has no values.
  if (values.size() != 3 || text.back() == ',') return false;
  for (int i = 0; i < 3; ++i) (*colour)[i] = static_cast<uint8_t>(values[i]);
  return true;
}

// Splits at the first colon, low bounds before it and high ones after. A bad upper half leaves
// lower already overwritten, which does no harm as the caller then drops the whole chain.
bool ParseBounds(const std::string& text, Operation* operation) {
  const auto colon = text.find(':');
  return colon != std::string::npos && ParseColour(text.substr(0, colon), &operation->lower) &&
         ParseColour(text.substr(colon + 1), &operation->upper);
}

std::string Describe(const ImageInfo& image) {
  static const char* const depths[] = {"8-bit",          "8-bit signed", "16-bit",       "16-bit signed",
                                       "32-bit integer", "32-bit float", "64-bit float", "16-bit float"};
  // An OpenCV type holds the depth in its low three bits and the channel count minus one above
  // them: type 16 is depth 0 (8-bit) with 3 channels. The mask also keeps the index within the
  // eight names.
  const int depth = image.type & 7;
  const int channels = (image.type >> 3) + 1;
  return std::to_string(channels) + "-channel " + depths[depth] + " image";
}

}  // namespace

// Cuts the text at commas, joins the bounds of mask together again, then checks one word after
// another. The first mistake ends the parse with an empty chain, so a caller can take an empty
// result as failure.
std::vector<Operation> ParseOperationChain(const std::string& text, std::string* problem) {
  std::vector<std::string> pieces;
  std::stringstream stream(text);
  for (std::string piece; std::getline(stream, piece, ',');) pieces.push_back(piece);
  std::vector<Operation> chain;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string word = pieces[i];
    // The bounds of mask hold commas themselves: "mask=1,2,3:4,5,6" continues
    // with every piece that starts with a digit.
    if (word.rfind("mask=", 0) == 0) {
      // In "mask=1,2,3:4,5,6,gray" the pieces 2, 3:4, 5 and 6 join the word and gray starts the
      // next operation. This relies on no operation name starting with a digit.
      while (i + 1 < pieces.size() && !pieces[i + 1].empty() &&
             std::isdigit(static_cast<unsigned char>(pieces[i + 1][0])))
        word += "," + pieces[++i];
    }
    const auto equals = word.find('=');
    const std::string name = word.substr(0, equals);
    // Without an equals sign the argument is empty, as it is for "threshold=". The checks below
    // therefore test equals itself: plain threshold keeps its default level of 128, while
    // "threshold=" is refused.
    const std::string argument = equals == std::string::npos ? std::string() : word.substr(equals + 1);
    const OperationName* known = nullptr;
    for (const auto& entry : kOperations) {
      if (name == entry.name) known = &entry;
    }
    if (known == nullptr) {
      *problem = word.empty() ? "empty operation name in '" + text + "'"
                              : "unknown operation '" + name +
                                    "' (known: gray, otsu, threshold, dilate, erode, "
                                    "flipv, fliph, invert, components, mask, qr)";
      return {};
    }
    Operation operation;
    operation.kind = known->kind;
    operation.label = word;
    const bool takesArgument = known->kind == OperationKind::Threshold || known->kind == OperationKind::Mask;
    if (equals != std::string::npos && !takesArgument) {
      *problem = "operation '" + name + "' takes no value";
      return {};
    }
    if (known->kind == OperationKind::Threshold && equals != std::string::npos &&
        !ParseLevel(argument, &operation.level)) {
      *problem = "threshold needs a whole number as in threshold=90, not '" + argument + "'";
      return {};
    }
    if (known->kind == OperationKind::Mask && equals != std::string::npos &&
        !ParseBounds(argument, &operation)) {
      *problem = "mask needs bounds as in mask=150,0,0:255,110,110 (red,green,blue low:high), not '" +
                 argument + "'";
      return {};
    }
    chain.push_back(operation);
  }
  // "gray,otsu," splits into two good pieces, so the final comma must be looked for in the text.
  // Testing for an empty chain first keeps back() off empty text.
  if (chain.empty() || text.back() == ',') {
    *problem = "give at least one operation, separated by commas, as in gray,otsu";
    return {};
  }
  return chain;
}

std::string OperationHelp() {
  std::string help;
  for (const auto& entry : kOperations) {
    std::string name = entry.name;
    // Pads each name to 12 columns so that the help texts line up; a longer name would be cut off.
    name.resize(12, ' ');
    help += "  " + name + entry.help + "\n";
  }
  return help;
}

std::string InputProblem(const Operation& operation, const ImageInfo& image) {
  const int depth = image.type & 7;
  const int channels = (image.type >> 3) + 1;
  // Comes before the checks of single operations, so an empty image is refused for every kind.
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr)
    return operation.label + " got an empty image";
  const std::string got = " but gets a " + Describe(image);
  switch (operation.kind) {
    case OperationKind::Gray:
      if ((channels != 3 && channels != 4) || (depth != CV_8U && depth != CV_16U && depth != CV_32F))
        return "gray needs a 3- or 4-channel image" + got;
      return {};
    case OperationKind::Otsu:
      if (channels != 1 || depth != CV_8U)
        return "otsu needs a 1-channel 8-bit image" + got + " (put gray before it)";
      return {};
    case OperationKind::Components:
      if (channels != 1 || depth != CV_8U)
        return "components needs a 1-channel 8-bit image" + got + " (put gray,otsu before it)";
      return {};
    case OperationKind::Mask:
      if (channels != 1 && channels != 3 && channels != 4) return "mask needs 1, 3 or 4 channels" + got;
      // Only four-channel images are limited in depth here; one or three channels pass with any
      // depth.
      if (channels == 4 && depth != CV_8U && depth != CV_16U && depth != CV_32F)
        return "mask needs an 8-bit, 16-bit or float image" + got;
      return {};
    case OperationKind::Qr:
      if (depth != CV_8U || (channels != 1 && channels != 3 && channels != 4))
        return "qr needs a 1-, 3- or 4-channel 8-bit image" + got;
      return {};
    case OperationKind::Threshold:
      // Refuses signed 8-bit, 32-bit integer and 16-bit float, the last being depth 7 in the table
      // of Describe.
      if (depth == CV_8S || depth == CV_32S || depth == 7)
        return "threshold cannot take a " + Describe(image);
      return {};
    // Dilate, erode, both flips and invert take any image that is not empty.
    default:
      return {};
  }
}

// Fills in the drawing settings, lets the library search the image and copies what it found into a
// QrFinding. If nothing is decoded, text and corners stay empty.
QrFinding DetectQr(const KorvaneTable& table, ImageInfo* image, bool annotate) {
  QrCodeResult result;
  // The struct carries settings in and results out, so it is zeroed first and no field reaches the
  // library uninitialised.
  std::memset(&result, 0, sizeof result);
  result.drawOutline = annotate ? 1 : 0;
  result.outlineThickness = 3;
  result.drawText = annotate ? 1 : 0;
  result.textScale = 0.45;
  const uint8_t green[3] = {0, 200, 0};
  const uint8_t red[3] = {230, 0, 0};
  std::memcpy(result.outlineColor, green, 3);
  std::memcpy(result.textColor, red, 3);

  QrFinding finding;
  finding.decoded = table.DetectQrCode(table.processor, image, &result);
  if (finding.decoded) {
    // The length comes from textLength, so the copy does not depend on a terminating zero.
    finding.text.assign(result.text, static_cast<size_t>(result.textLength));
    for (int i = 0; i < result.pointCount; ++i)
      finding.corners.emplace_back(result.pointsX[i], result.pointsY[i]);
  }
  return finding;
}

void ApplyOperation(const KorvaneTable& table, const Operation& operation, ImageInfo* image, QrFinding* qr) {
  KorvaneProcessor* p = table.processor;
  switch (operation.kind) {
    case OperationKind::Gray:
      table.ToGray(p, image);
      break;
    case OperationKind::Otsu:
      table.ThresholdOtsu(p, image);
      break;
    case OperationKind::Threshold:
      table.ThresholdFixed(p, image, operation.level);
      break;
    case OperationKind::Dilate:
      table.Dilate(p, image);
      break;
    case OperationKind::Erode:
      table.Erode(p, image);
      break;
    case OperationKind::FlipVertical:
      table.FlipVertical(p, image);
      break;
    case OperationKind::FlipHorizontal:
      table.FlipHorizontal(p, image);
      break;
    case OperationKind::Invert:
      table.Invert(p, image);
      break;
    case OperationKind::Components:
      table.LabelComponents(p, image);
      break;
    case OperationKind::Mask:
      // The library decides by channels: keep it consistent with type.
      image->channels = (image->type >> 3) + 1;
      table.MaskInRange(p, image, operation.lower.data(), operation.upper.data());
      break;
    case OperationKind::Qr: {
      // Uses the default annotate = true, so in a chain the outline and text become part of the
      // picture the next operation gets.
      QrFinding found = DetectQr(table, image);
      // A caller that passes a null qr still gets the annotated image, without the finding.
      if (qr != nullptr) *qr = found;
      break;
    }
  }
}

}  // namespace demo
