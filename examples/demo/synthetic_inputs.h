// The showcase's inputs, made in code so that the demo needs no file at all.
#pragma once

#include <opencv2/core/mat.hpp>
#include <string>

namespace demo {

// A colour test picture: gradient, coloured shapes and a caption (8-bit BGR).
cv::Mat MakeTestPicture(int width = 320, int height = 240);

// A binary picture (8-bit, one channel, 0 or 255) with several separate
// regions, two of them touching only at a corner.
cv::Mat MakeRegionsPicture(int width = 320, int height = 240);

// A QR code of text on a light background (8-bit BGR).
cv::Mat MakeQrPicture(const std::string& text, int width = 320, int height = 240);

// The texts the showcase clip carries in its QR codes, in order of appearance.
extern const char* const kClipQrTexts[2];
constexpr const char* kPictureQrText = "Hello from Korvane64";

// Writes a short Motion JPEG clip (64 frames of 320x240 at 25 fps) with a moving
// ball, the frame number and two QR codes that each show for a while. Returns
// false when OpenCV cannot write it.
bool WriteShowcaseClip(const std::string& path);

}  // namespace demo
