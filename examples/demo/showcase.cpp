// The built-in showcase: inputs made in code, every kind of result, one clip.
#include <string>
#include <vector>

#include "exit_codes.h"
#include "images.h"
#include "run_context.h"
#include "synthetic_inputs.h"

namespace demo {
namespace {

enum class Picture { Test, Regions, Qr };

struct ShowcaseStep {
  const char* file;  // the PNG of the last step's result
  const char* chain;
  Picture input;
};

// Each result kind once; the dilation and erosion work on the Otsu result,
// where their effect is easy to see.
constexpr ShowcaseStep kSteps[] = {
    {"gray.png", "gray", Picture::Test},
    {"otsu.png", "gray,otsu", Picture::Test},
    {"threshold.png", "gray,threshold=100", Picture::Test},
    {"dilate.png", "gray,otsu,dilate", Picture::Test},
    {"erode.png", "gray,otsu,erode", Picture::Test},
    {"flip-vertical.png", "flipv", Picture::Test},
    {"flip-horizontal.png", "fliph", Picture::Test},
    {"invert.png", "invert", Picture::Test},
    {"mask.png", "mask=150,0,0:255,110,110", Picture::Test},
    {"components.png", "components", Picture::Regions},
    {"qr-annotated.png", "qr", Picture::Qr},
};

}  // namespace

RunOutcome RunShowcase(RunContext& context) {
  const cv::Mat pictures[] = {MakeTestPicture(), MakeRegionsPicture(), MakeQrPicture(kPictureQrText)};
  // The --ops chain runs on the test picture and the clip, both 8-bit colour: check it before writing
  // anything.
  const std::string problem = ChainProblem(context.chain, DescribeMat(pictures[0]));
  if (!problem.empty()) return {kExitBadArguments, "--ops: " + problem};
  context.console.Line("Korvane64 demo, library " + context.libraryPath);
  const char* const pictureFiles[] = {"input-picture.png", "input-regions.png", "input-qr.png"};
  std::string error;
  for (int i = 0; i < 3; ++i) {
    if (!context.folder.SavePng(pictureFiles[i], pictures[i], &error)) return {kExitFailure, error};
  }
  context.console.Line("Showcase inputs made in code: test picture, regions picture, QR picture, clip");

  const int count = static_cast<int>(std::size(kSteps)) + 1;
  auto runStep = [&](int index, const std::string& chainText, const std::vector<Operation>& chain,
                     const cv::Mat& input, const std::string& file) -> RunOutcome {
    const ChainRun run = RunChain(context.table, chain, DescribeMat(input), nullptr);
    if (run.status == ChainStatus::RefusedInput) return {kExitBadArguments, "--ops: " + run.message};
    if (run.status == ChainStatus::Failed) return {kExitFailure, run.message};
    const cv::Mat result = CopyOut(run.result);
    if (!context.folder.SavePng(file, result, &error)) return {kExitFailure, error};
    context.console.Line(StepLine(index, count, chainText, file, result));
    context.sheet.push_back({chainText, result});
    for (const QrFinding& qr : run.qr) {
      context.console.Line(qr.decoded ? "        QR text: \"" + qr.text + "\""
                                      : "        no QR code decoded");
    }
    return {};
  };

  int index = 0;
  Picture shownInput = Picture::Qr;
  for (const ShowcaseStep& step : kSteps) {
    if (step.input != shownInput) {  // each input goes on the sheet before its results
      shownInput = step.input;
      context.sheet.push_back(
          {pictureFiles[static_cast<int>(step.input)], pictures[static_cast<int>(step.input)]});
    }
    std::string parseProblem;
    const std::vector<Operation> chain = ParseOperationChain(step.chain, &parseProblem);
    const RunOutcome outcome =
        runStep(++index, step.chain, chain, pictures[static_cast<int>(step.input)], step.file);
    if (outcome.exitCode != kExitSuccess) return outcome;
  }

  // The chain of --ops (or the default one) on the test picture, then on the clip.
  std::string chainText;
  for (const Operation& operation : context.chain)
    chainText += (chainText.empty() ? "" : ",") + operation.label;
  const RunOutcome chained = runStep(++index, "--ops " + chainText, context.chain, pictures[0], "chain.png");
  if (chained.exitCode != kExitSuccess) return chained;

  const std::string clip = "input-clip.avi";
  if (!WriteShowcaseClip(context.folder.PathOf(clip)))
    return {kExitFailure, "cannot write the showcase clip"};
  context.folder.Add(clip);
  context.console.Line("Clip " + clip + " (with two QR codes) through " + chainText + ":");
  const RunOutcome video = RunVideo(context, VideoSource{context.folder.PathOf(clip), -1}, "");
  // The demo made the clip itself: failing to read it is the library's failure.
  if (video.exitCode == kExitUnreadableInput) return {kExitFailure, video.message};
  return video;
}

}  // namespace demo
