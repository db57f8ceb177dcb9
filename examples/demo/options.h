// Command-line options of the demo and their parsing.
#pragma once

#include <string>

namespace demo {

struct Options {
  std::string library;  // path of libKorvane64.so; empty: the built-in default
  std::string input;    // image or video file; empty with camera < 0: the built-in showcase
  int camera = -1;      // camera index, or -1
  std::string output = "korvane-demo-output";
  std::string ops;      // operation chain as typed; empty: the default chain
  long maxFrames = -1;  // frames to process from a video or camera; -1: all (camera: 300)
  std::string fourcc = "MJPG";
  bool scanQr = true;  // look for QR codes in every video frame
  bool quiet = false;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // one line; empty when the command line is fine
};

ParsedOptions ParseOptions(int argc, char** argv);

// The --help text: every option, the operations, exit codes and examples.
std::string HelpText(const std::string& program);

constexpr const char* kDefaultChain = "gray,otsu,dilate";
constexpr long kCameraDefaultFrames = 300;

}  // namespace demo
