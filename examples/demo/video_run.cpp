// Running the chain on every frame of a video file or camera, recording the
// results and reporting each distinct QR text once, with its frame number.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <opencv2/core.hpp>
#include <set>

#include "exit_codes.h"
#include "images.h"
#include "korvane64.h"
#include "result_video.h"
#include "run_context.h"
#include "stop_signals.h"

namespace demo {
namespace {

// The four characters packed as OpenCV packs a fourcc: first character lowest.
int32_t PackFourcc(const std::string& code) { return KORVANE_FOURCC(code[0], code[1], code[2], code[3]); }

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

}  // namespace

RunOutcome RunVideo(RunContext& context, const VideoSource& source, const std::string& namePrefix) {
  const KorvaneTable& table = context.table;
  KorvaneProcessor* processor = table.processor;
  const bool camera = source.camera >= 0;
  const std::string sourceName = camera ? "camera " + std::to_string(source.camera) : source.path;

  // From here on a stop signal ends the recording, not the process.
  const StopSignals stopSignals;
  const std::string resultName = namePrefix + "result" + VideoExtensionFor(context.options.fourcc);
  const std::string resultPath = context.folder.PathOf(resultName);
  const std::string destinationProblem = RecordingDestinationProblem(resultPath);
  if (!destinationProblem.empty()) return {kExitFailure, destinationProblem};

  const bool opened = camera ? table.OpenCamera(processor, source.camera, 3)
                             : table.OpenVideo(processor, source.path.c_str(), 1);
  if (!opened)
    return {kExitUnreadableInput, "cannot open " + (camera ? sourceName : "the video " + sourceName)};

  VideoInfo info;
  std::memset(&info, 0, sizeof info);
  table.GetVideoInfo(processor, &info);
  long limit =
      context.options.maxFrames > 0 ? context.options.maxFrames : (camera ? kCameraDefaultFrames : -1);
  long total = info.frameCount > 0 ? info.frameCount : -1;
  if (camera) total = limit;
  if (limit > 0 && total > limit) total = limit;
  const double fps = RecordingFps(info.fps);
  char header[160];
  std::snprintf(header, sizeof header, "Video %s: %dx%d, %s frames at %.4g fps", sourceName.c_str(),
                info.width, info.height,
                info.frameCount > 0 ? std::to_string(info.frameCount).c_str() : "unknown", info.fps);
  context.console.Line(header);
  if (fps != info.fps) {
    char note[160];
    std::snprintf(note, sizeof note, "  note: %s recorded at %g fps: the source declares %s",
                  resultName.c_str(), fps,
                  info.fps > 0 ? "a rate no file stores faithfully" : "no frame rate");
    context.console.Line(note);
  }

  std::vector<StepImage> firstSteps;
  cv::Mat firstFrame;
  std::set<std::string> seenTexts;
  long done = 0;
  bool writerOpen = false;
  cv::Size writtenSize;
  std::string writeStopped;  // why the result file could take no more frames
  RunOutcome outcome;
  // A chain with a qr step reads the codes itself; otherwise each frame gets a scan of its own.
  const bool chainReadsQr =
      std::any_of(context.chain.begin(), context.chain.end(),
                  [](const Operation& operation) { return operation.kind == OperationKind::Qr; });
  auto report = [&](const QrFinding& found, long index) {
    if (found.decoded && seenTexts.insert(found.text).second)
      context.console.Line("  frame " + std::to_string(index) + ": QR text \"" + found.text + "\"");
  };
  const auto started = std::chrono::steady_clock::now();

  while ((limit < 0 || done < limit) && !stopSignals.Stopped()) {
    ImageInfo frame;
    std::memset(&frame, 0, sizeof frame);
    if (!table.ReadFrame(processor, &frame)) break;
    if (done == 0) firstFrame = CopyOut(frame);

    if (context.options.scanQr && !chainReadsQr &&
        InputProblem(Operation{OperationKind::Qr, "qr"}, frame).empty()) {
      ImageInfo scanned = frame;
      QrFinding found;
      try {
        found = DetectQr(table, &scanned, false);
      } catch (const std::exception& e) {
        outcome = {kExitFailure, "QR scan of frame " + std::to_string(done) + " failed: " + e.what()};
        break;
      }
      report(found, done);
    }

    const ChainRun run = RunChain(table, context.chain, frame, done == 0 ? &firstSteps : nullptr);
    if (run.status != ChainStatus::Done) {
      outcome = {run.status == ChainStatus::RefusedInput ? kExitBadArguments : kExitFailure,
                 (run.status == ChainStatus::RefusedInput ? "--ops: " : "") + run.message};
      break;
    }
    if (context.options.scanQr) {
      for (const QrFinding& found : run.qr) report(found, done);
    }

    // The writer takes 8-bit colour frames; other results are converted first.
    const bool writable = run.result.type == CV_8UC3;
    const cv::Mat converted = writable ? cv::Mat() : ToDisplayable(CopyOut(run.result));
    const ImageInfo toWrite = writable ? run.result : DescribeMat(converted);
    if (!writerOpen) {
      writerOpen = table.OpenWriter(processor, resultPath.c_str(), PackFourcc(context.options.fourcc), fps,
                                    toWrite.width, toWrite.height, true);
      writtenSize = cv::Size(toWrite.width, toWrite.height);
      if (!writerOpen) {
        outcome = {kExitFailure, "cannot record " + resultPath + " with fourcc " + context.options.fourcc};
        break;
      }
    }
    try {
      table.WriteImage(processor, &toWrite);
    } catch (const std::exception& e) {
      outcome = {kExitFailure, "writing frame " + std::to_string(done) + " failed: " + e.what()};
      break;
    }
    ++done;
    writeStopped = WhyFileCannotGrow(resultPath);
    if (!writeStopped.empty()) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    context.console.Progress(done, total, elapsed > 0 ? done / elapsed : 0.0);
  }
  const bool interrupted = stopSignals.Stopped();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  context.console.EndProgress();
  table.CloseWriter(processor);
  table.CloseCapture(processor);
  if (outcome.exitCode != kExitSuccess) return outcome;
  if (done == 0 && interrupted) return {kExitFailure, "stopped before the first frame: nothing was recorded"};
  if (done == 0) return {kExitUnreadableInput, "no frame could be read from " + sourceName};
  const StoredVideo storedVideo = ReadBackVideo(table, resultPath);
  const long stored = storedVideo.frames;
  if (stored < done || !writeStopped.empty()) {
    // Closing writes what the writer still held: a limit may show only then.
    const std::string cause = writeStopped.empty() ? WhyFileCannotGrow(resultPath) : writeStopped;
    return {kExitFailure, resultName + " holds " + std::to_string(stored) + " of the " +
                              std::to_string(done) + " frames written" +
                              (writeStopped.empty() ? "" : ", and recording stopped early") + ": " +
                              (cause.empty() ? "the file was cut short (is the disk full?)" : cause)};
  }
  context.folder.Add(resultName);

  char summary[256];
  std::snprintf(
      summary, sizeof summary, "Video done: %ld frames in %s (%.1f fps)%s, %zu distinct QR text%s -> %s",
      done, Seconds(elapsed).c_str(), elapsed > 0 ? done / elapsed : 0.0, interrupted ? ", interrupted" : "",
      seenTexts.size(), seenTexts.size() == 1 ? "" : "s", resultName.c_str());
  context.console.Line(summary);
  // Codecs that keep only even sizes drop an odd last row or column.
  if (storedVideo.width != writtenSize.width || storedVideo.height != writtenSize.height) {
    context.console.Line("  note: " + resultName + " stores " + std::to_string(storedVideo.width) + "x" +
                         std::to_string(storedVideo.height) + " frames of the " +
                         std::to_string(writtenSize.width) + "x" + std::to_string(writtenSize.height) +
                         " written: the codec dropped what did not fit");
  }

  // The first frame and its step results as pictures.
  std::string error;
  const std::string firstName = namePrefix + "first-frame.png";
  if (!context.folder.SavePng(firstName, firstFrame, &error)) return {kExitFailure, error};
  context.sheet.push_back({"frame 0", firstFrame});
  for (size_t i = 0; i < firstSteps.size(); ++i) {
    char file[96];
    std::snprintf(file, sizeof file, "%sframe0-%02zu-%s.png", namePrefix.c_str(), i + 1,
                  firstSteps[i].label.substr(0, firstSteps[i].label.find('=')).c_str());
    if (!context.folder.SavePng(file, firstSteps[i].image, &error)) return {kExitFailure, error};
    context.sheet.push_back(
        {"frame 0 " + std::to_string(i + 1) + ": " + firstSteps[i].label, firstSteps[i].image});
  }
  return {};
}

}  // namespace demo
