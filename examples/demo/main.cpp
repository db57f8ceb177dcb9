// korvane-demo: a host of Korvane64 that loads the library by file path, runs
// chains of its operations on images, videos or a camera and writes every
// result into an output folder. Run with --help for the options.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "codec_check.h"
#include "console.h"
#include "contact_sheet.h"
#include "exit_codes.h"
#include "input_file.h"
#include "korvane_session.h"
#include "operations.h"
#include "options.h"
#include "output_folder.h"
#include "run_context.h"

namespace {

// OpenCV and FFmpeg report every file they fail to open on standard error; the
// demo says it in one line of its own. OPENCV_LOG_LEVEL and
// OPENCV_FFMPEG_LOGLEVEL, when the user sets them, still win.
void QuietenOpenCv() {
  if (std::getenv("OPENCV_LOG_LEVEL") == nullptr)
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  setenv("OPENCV_FFMPEG_LOGLEVEL", "-8", 0);  // AV_LOG_QUIET, read when FFmpeg is first used
}

// Files OpenCV can read as a still picture; anything else is tried as video.
bool LooksLikeImage(const std::string& path) {
  try {
    return cv::haveImageReader(path);
  } catch (const cv::Exception&) {
    return false;
  }
}

int Run(const demo::Options& options, demo::Console& console) {
  if (!options.input.empty()) {
    const std::string problem = demo::InputFileProblem(options.input);
    if (!problem.empty()) {
      console.Error(problem);
      return demo::kExitUnreadableInput;
    }
  }

  // Every run but one on a still picture records a video: a code this build
  // cannot record with is refused before any work.
  const bool recordsVideo = options.input.empty() || !LooksLikeImage(options.input);
  if (recordsVideo &&
      !demo::CanRecordWith(options.fourcc, demo::VideoExtensionFor(options.fourcc), options.output)) {
    console.Error("option --fourcc: this build cannot record video with '" + options.fourcc +
                  "' (try MJPG; see --help)");
    return demo::kExitBadArguments;
  }

  std::string problem;
  const std::vector<demo::Operation> chain =
      demo::ParseOperationChain(options.ops.empty() ? demo::kDefaultChain : options.ops, &problem);

  demo::KorvaneSession session;
  const std::string libraryPath = demo::ChooseLibraryPath(options.library);
  if (!session.Open(libraryPath, &problem)) {
    console.Error(problem);
    return demo::kExitFailure;
  }
  demo::OutputFolder folder;
  if (!folder.Create(options.output, &problem)) {
    console.Error(problem);
    return demo::kExitFailure;
  }

  demo::RunContext context{session.table(), options, chain, folder, console, libraryPath, {}};
  demo::RunOutcome outcome;
  if (options.camera >= 0) {
    outcome = demo::RunVideo(context, demo::VideoSource{"", options.camera}, "");
  } else if (!options.input.empty()) {
    outcome = LooksLikeImage(options.input)
                  ? demo::RunImageFile(context, options.input)
                  : demo::RunVideo(context, demo::VideoSource{options.input, -1}, "");
    if (outcome.exitCode == demo::kExitUnreadableInput && !LooksLikeImage(options.input))
      outcome.message = "cannot read " + options.input + ": not an image or video this build can open";
  } else {
    outcome = demo::RunShowcase(context);
  }
  if (outcome.exitCode != demo::kExitSuccess) {
    console.Error(outcome.message);
    return outcome.exitCode;
  }

  if (!folder.SavePng("contact-sheet.png", demo::MakeContactSheet(context.sheet), &problem)) {
    console.Error(problem);
    return demo::kExitFailure;
  }
  console.Line("Wrote " + std::to_string(folder.files().size()) + " files. Pictures are in " + folder.path() +
               " (contact-sheet.png shows them all)");
  return demo::kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  const demo::ParsedOptions parsed = demo::ParseOptions(argc, argv);
  demo::Console console(parsed.options.quiet);
  if (!parsed.error.empty()) {
    console.Error(parsed.error + " (see --help)");
    return demo::kExitBadArguments;
  }
  if (parsed.options.help) {
    std::fputs(demo::HelpText("korvane-demo").c_str(), stdout);
    return demo::kExitSuccess;
  }
  QuietenOpenCv();
  // A reader that goes away early (| head) must not cost the files: output
  // then fails with EPIPE, and the console stops printing.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file size limit (ulimit -f) a write then fails instead of ending
  // the demo, which reports the cut-off result video itself.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(parsed.options, console);
  } catch (const cv::Exception& e) {
    console.Error("OpenCV failed: " + e.err);
  } catch (const std::exception& e) {
    console.Error(std::string("failed: ") + e.what());
  }
  return demo::kExitFailure;
}
