// What every way of running the demo shares: the processor's table, the
// options, the output folder and the console.
#pragma once

#include <string>
#include <vector>

#include "chain.h"
#include "console.h"
#include "contact_sheet.h"
#include "korvane64.h"
#include "operations.h"
#include "options.h"
#include "output_folder.h"

namespace demo {

struct RunContext {
  const KorvaneTable& table;
  const Options& options;
  const std::vector<Operation>& chain;  // --ops, or the default chain
  OutputFolder& folder;
  Console& console;
  std::string libraryPath;
  std::vector<SheetTile> sheet;  // tiles for the contact sheet, in order
};

// The outcome of a run: an exit code and, when it is not success, one line.
struct RunOutcome {
  int exitCode = 0;
  std::string message;
};

// The three ways to run. Each writes its files and adds its contact-sheet tiles.
RunOutcome RunShowcase(RunContext& context);
RunOutcome RunImageFile(RunContext& context, const std::string& path);

struct VideoSource {
  std::string path;  // a file, or empty for a camera
  int camera = -1;
};
RunOutcome RunVideo(RunContext& context, const VideoSource& source, const std::string& namePrefix);

// "gray,otsu -> otsu.png (320x240, 1 channel)" style step line.
std::string StepLine(int index, int count, const std::string& what, const std::string& file,
                     const cv::Mat& image);

// The result video's file extension for a fourcc.
std::string VideoExtensionFor(const std::string& fourcc);

}  // namespace demo
