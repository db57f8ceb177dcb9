// Running the chain on one image file.
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "exit_codes.h"
#include "images.h"
#include "quiet_stderr.h"
#include "run_context.h"

namespace demo {

std::string StepLine(int index, int count, const std::string& what, const std::string& file,
                     const cv::Mat& image) {
  char line[512];
  std::snprintf(line, sizeof line, "[%2d/%2d] %-28s -> %-22s %dx%d, %d channel%s", index, count, what.c_str(),
                file.c_str(), image.cols, image.rows, image.channels(), image.channels() == 1 ? "" : "s");
  return line;
}

RunOutcome RunImageFile(RunContext& context, const std::string& path) {
  cv::Mat input;
  {
    QuietStderr quiet;  // libpng and libjpeg print their own line about a damaged file
    input = cv::imread(path, cv::IMREAD_COLOR);
  }
  if (input.empty()) return {kExitUnreadableInput, "cannot read the image " + path};
  const std::string name = std::filesystem::path(path).filename().string();
  context.console.Line("Image " + name + ": " + std::to_string(input.cols) + "x" +
                       std::to_string(input.rows));

  std::vector<StepImage> steps;
  const ChainRun run = RunChain(context.table, context.chain, DescribeMat(input), &steps);
  if (run.status == ChainStatus::RefusedInput) return {kExitBadArguments, "--ops: " + run.message};
  if (run.status == ChainStatus::Failed) return {kExitFailure, run.message};

  std::string error;
  if (!context.folder.SavePng("input.png", input, &error)) return {kExitFailure, error};
  context.sheet.push_back({"input: " + name, input});
  const int count = static_cast<int>(steps.size());
  size_t qrIndex = 0;
  for (int i = 0; i < count; ++i) {
    char file[64];
    std::snprintf(file, sizeof file, "%02d-%s.png", i + 1,
                  steps[i].label.substr(0, steps[i].label.find('=')).c_str());
    if (!context.folder.SavePng(file, steps[i].image, &error)) return {kExitFailure, error};
    context.console.Line(StepLine(i + 1, count, steps[i].label, file, steps[i].image));
    context.sheet.push_back({std::to_string(i + 1) + ": " + steps[i].label, steps[i].image});
    if (context.chain[i].kind == OperationKind::Qr && qrIndex < run.qr.size()) {
      const QrFinding& qr = run.qr[qrIndex++];
      context.console.Line(qr.decoded ? "        QR text: \"" + qr.text + "\""
                                      : "        no QR code decoded");
    }
  }
  return {};
}

std::string VideoExtensionFor(const std::string& fourcc) {
  if (fourcc == "mp4v" || fourcc == "avc1" || fourcc == "H264" || fourcc == "X264") return ".mp4";
  if (fourcc == "FFV1") return ".mkv";
  return ".avi";
}

}  // namespace demo
