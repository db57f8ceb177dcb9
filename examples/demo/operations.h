// The operations the demo can chain, parsed from --ops, with the input each
// one accepts and the call through the library's table.
#pragma once

#include <array>
#include <cstdint>
#include <opencv2/core/types.hpp>
#include <string>
#include <vector>

#include "korvane64.h"

namespace demo {

enum class OperationKind {
  Gray,
  Otsu,
  Threshold,
  Dilate,
  Erode,
  FlipVertical,
  FlipHorizontal,
  Invert,
  Components,
  Mask,
  Qr
};

struct Operation {
  OperationKind kind = OperationKind::Gray;
  std::string label;  // as the user wrote it, for messages and file names
  int32_t level = 128;
  std::array<uint8_t, 3> lower{{150, 0, 0}};  // red, green, blue
  std::array<uint8_t, 3> upper{{255, 110, 110}};
};

// Parses "gray,otsu,threshold=90"; on a mistake returns an empty chain and a
// one-line *problem.
std::vector<Operation> ParseOperationChain(const std::string& text, std::string* problem);

// One line per operation, for --help.
std::string OperationHelp();

// Why the operation would refuse this image, in one line; empty when it takes it.
// The demo checks first, because the library passes OpenCV's refusals on as C++
// exceptions.
std::string InputProblem(const Operation& operation, const ImageInfo& image);

struct QrFinding {
  bool decoded = false;
  std::string text;
  std::vector<cv::Point> corners;
};

// Runs one operation through the table; *image then describes the result in
// processor memory. qr receives what a QR operation found.
void ApplyOperation(const KorvaneTable& table, const Operation& operation, ImageInfo* image, QrFinding* qr);

// Reads a QR code from image, with outline and text drawn when annotate is
// set; *image then describes the processor's (annotated) copy.
QrFinding DetectQr(const KorvaneTable& table, ImageInfo* image, bool annotate = true);

}  // namespace demo
