// DetectQrCode against each of its readers alone, in one process:
// - Reads: codes read exactly per reader alone (WeChat, ZBar and zxing-cpp on the
//   whole image, OpenCV's detect counted as located) and by the chain, on the
//   labelled photos, the unlabelled hard photos and the made hard fixtures, with
//   wrong texts and the finder pattern evidence's fire rate (its table goes to
//   standard error);
// - CameraClip: every frame of a 1280x720 code-free clip made with ffmpeg from
//   the photos (wall and process CPU per call, median and maximum, evidence
//   fire rate, reads that must stay 0);
// - InTurns: the chain and a baseline called in turns on the same frame, code-free
//   frames against OpenCV's detect, frames with a plain code against zxing-cpp;
// - per-frame and per-photo timings of every reader (12-megapixel p90 included).
// Set KORVANE_QR_PHOTOS to the photo folder if it is not beside the repository.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "qr/qr_corpus.h"
#include "qr/qr_hard_fixtures.h"
#include "qr/qr_photos.h"
#include "qr/qr_sheets.h"
#include "qr/qr_single_readers.h"
#include "qr_camera_clip.h"
#include "qr_readers.h"
#include "support/korvane_library.h"
#include "support/opencv_threads.h"

namespace {

using korvane_test::Photo;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

cv::Mat GrayOf(const cv::Mat& bgr) {
  cv::Mat gray;
  cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
  return gray;
}

// One reading of an image: the text, empty when nothing was read.
using Reader = std::function<std::string(const cv::Mat&)>;

// DetectQrCode through the table, with the corners it reports.
struct ChainReading {
  std::string text;
  std::vector<cv::Point> corners;
};

ChainReading ReadThroughTable(const korvane_test::Processor& p, const cv::Mat& image) {
  ImageInfo info = korvane_test::Describe(image);
  QrCodeResult result{};
  if (!p->DetectQrCode(p.get(), &info, &result)) return {};
  ChainReading reading{std::string(result.text, static_cast<size_t>(result.textLength)), {}};
  for (int i = 0; i < result.pointCount; ++i)
    reading.corners.emplace_back(result.pointsX[i], result.pointsY[i]);
  return reading;
}

Reader Chain() {
  auto p = std::make_shared<korvane_test::Processor>();
  return [p](const cv::Mat& image) { return ReadThroughTable(*p, image).text; };
}

Reader OpenCvDetect() {
  return [](const cv::Mat& image) {
    std::vector<cv::Point> corners;
    cv::QRCodeDetector().detect(image, corners);
    return std::string();
  };
}

Reader Single(const std::string& name) {
  for (const auto& reader : korvane_test::SingleReaders()) {
    if (name == reader.name && reader.available) return reader.read;
  }
  return nullptr;
}

Reader Named(const std::string& name) {
  if (name == "DetectQrCode" || name == "DetectQrCode1Thread") return Chain();
  if (name == "OpenCvDetect") return OpenCvDetect();
  return Single(name);
}

const std::vector<Photo>& Photos() {
  static const std::vector<Photo> photos = korvane_test::LabelledPhotos();
  return photos;
}

// A code's bounds as the chain finds it, for cutting code-free parts out of photos.
cv::Rect CodeBounds(const cv::Mat& photo) {
  static const korvane_test::Processor p;
  const ChainReading reading = ReadThroughTable(p, photo);
  return reading.corners.size() == 4 ? cv::boundingRect(reading.corners) : cv::Rect();
}

const korvane_bench::CameraClip& Clip() {
  static const korvane_bench::CameraClip clip(CodeBounds);
  return clip;
}

const std::map<std::string, cv::Mat>& Frames() {
  static const std::map<std::string, cv::Mat> frames = [] {
    std::map<std::string, cv::Mat> made;
    made["plain480"] = korvane_test::PlainFrame();
    made["cluttered480"] = korvane_test::ClutteredFrame();
    // Real camera pictures without a code: the lower part of one photo (grass,
    // road, a parking meter's foot), below its code.
    const cv::Mat photo = cv::imread(korvane_test::PhotoFolder() + "/boofcv/nominal/image024.jpg");
    if (photo.cols == 3024 && photo.rows == 4032) {
      cv::resize(photo(cv::Rect(0, 2331, 3024, 1701)), made["photo720"], cv::Size(1280, 720), 0, 0,
                 cv::INTER_AREA);
      cv::resize(photo(cv::Rect(0, 2331, 2268, 1701)), made["photo480"], cv::Size(640, 480), 0, 0,
                 cv::INTER_AREA);
    }
    for (const auto& c : korvane_test::BuildCorpus()) {
      if (c.name == "cvUrl/upright") made["code480"] = c.image;
      if (c.name == "cvUrl/rotated30") made["rotatedCode480"] = c.image;
    }
    cv::resize(made["code480"], made["code720"], cv::Size(1280, 720), 0, 0, cv::INTER_LINEAR);
    return made;
  }();
  return frames;
}

// ---- Reads ----------------------------------------------------------------

struct Sample {
  std::string set, name, text;  // an empty text: trusted once a reader's error correction accepts one
  cv::Mat image;
};

std::vector<Sample> Samples() {
  std::vector<Sample> samples;
  for (const auto& p : Photos()) samples.push_back({"labelled", p.name, p.text, p.image});
  for (const auto& p : korvane_test::UnlabelledPhotos())
    samples.push_back({"unlabelled", p.name, {}, p.image});
  for (auto& f : korvane_test::HardFixtures()) samples.push_back({"fixtures", f.name, f.text, f.image});
  return samples;
}

// Every sample through every reader once; a table per set of reads, wrong texts
// and the evidence's fire rate on standard error.
void Reads(benchmark::State& state) {
  const std::vector<Sample> samples = Samples();
  if (Photos().empty()) state.SkipWithError("no photos (set KORVANE_QR_PHOTOS)");
  const std::vector<std::string> readers = {"wechat", "zbar", "zxing", "DetectQrCode"};
  std::map<std::string, std::map<std::string, int>> read, wrong;
  std::map<std::string, int> located, anyReader, evidence, count, chainOnly, unionOnly;
  for (auto _ : state) {
    std::map<std::string, Reader> made;
    for (const auto& r : readers) made[r] = Named(r);
    for (const auto& s : samples) {
      ++count[s.set];
      std::vector<cv::Point> corners;
      located[s.set] += cv::QRCodeDetector().detect(s.image, corners) ? 1 : 0;
      evidence[s.set] += korvane::HoldsFinderPair(korvane::FindFinderPatterns(GrayOf(s.image))) ? 1 : 0;
      std::map<std::string, std::string> texts;
      for (const auto& r : readers) texts[r] = made[r] ? made[r](s.image) : std::string();
      std::string truth = s.text;
      for (const auto& r : readers) {
        if (truth.empty()) truth = texts[r];
      }
      bool byAReader = false;
      for (const auto& [r, text] : texts) {
        if (text.empty()) continue;
        const bool right = text == truth;
        (right ? read : wrong)[s.set][r] += 1;
        if (right && r != "DetectQrCode") byAReader = true;
      }
      const bool byChain = !truth.empty() && texts["DetectQrCode"] == truth;
      anyReader[s.set] += byAReader ? 1 : 0;
      if (byChain && !byAReader) ++chainOnly[s.set];
      if (byAReader && !byChain) {
        ++unionOnly[s.set];
        std::fprintf(stderr, "chain misses %s/%s\n", s.set.c_str(), s.name.c_str());
      }
    }
  }
  std::fprintf(stderr,
               "| set | images | WeChat whole | ZBar | zxing-cpp | OpenCV detect (located) | union | chain | "
               "chain only | union only | wrong (all readers) | evidence fires "
               "|\n|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string set : {"labelled", "unlabelled", "fixtures"}) {
    int wrongAll = 0;
    for (const auto& [r, n] : wrong[set]) wrongAll += n;
    std::fprintf(stderr, "| %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d |\n", set.c_str(),
                 count[set], read[set]["wechat"], read[set]["zbar"], read[set]["zxing"], located[set],
                 anyReader[set], read[set]["DetectQrCode"], chainOnly[set], unionOnly[set], wrongAll,
                 evidence[set]);
    state.counters[set + "_chain"] = read[set]["DetectQrCode"];
    state.counters[set + "_union"] = anyReader[set];
    state.counters[set + "_wrong"] = wrongAll;
  }
}

// ---- The code-free clip -----------------------------------------------------

void CameraClipFrames(benchmark::State& state, const std::string& reader) {
  const Reader read = Named(reader);
  if (!read) return state.SkipWithError("reader not in this build");
  if (Clip().empty()) return state.SkipWithError("no clip: needs the photos and ffmpeg");
  std::vector<double> wall, cpu;
  int reads = 0, fires = 0, patterns = 0;
  for (auto _ : state) {
    Clip().ForEachFrame([&](const cv::Mat& frame) {
      const double w = WallMs(), c = ProcessCpuMs();
      reads += read(frame).empty() ? 0 : 1;
      cpu.push_back(ProcessCpuMs() - c);
      wall.push_back(WallMs() - w);
      const std::vector<korvane::FinderPattern> found = korvane::FindFinderPatterns(GrayOf(frame));
      fires += korvane::HoldsFinderPair(found) ? 1 : 0;
      patterns += found.empty() ? 0 : 1;
    });
  }
  state.counters["frames"] = static_cast<double>(wall.size());
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  state.counters["wall_mean_ms"] = mean(wall);
  state.counters["cpu_mean_ms"] = mean(cpu);
  state.counters["wall_p50_ms"] = Percentile(wall, 0.5);
  state.counters["wall_p99_ms"] = Percentile(wall, 0.99);
  state.counters["wall_max_ms"] = Percentile(wall, 1.0);
  state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_max_ms"] = Percentile(cpu, 1.0);
  state.counters["reads"] = reads;
  state.counters["evidence_fires"] = fires;
  state.counters["pattern_frames"] = patterns;
}

// ---- Streams -------------------------------------------------------------------

// Every fifth frame of the clip, kept in memory for the streams.
const std::vector<cv::Mat>& ClipSample() {
  static const std::vector<cv::Mat> frames = [] {
    std::vector<cv::Mat> sample;
    int n = 0;
    Clip().ForEachFrame([&](const cv::Mat& frame) {
      if (n++ % 5 == 0) sample.push_back(frame.clone());
    });
    return sample;
  }();
  return frames;
}

// `streams` threads, each with a reader of its own (a processor for the chain)
// reading the sampled clip frames three times: frames per second of all
// threads together, and the process CPU per frame.
void Streams(benchmark::State& state, const std::string& reader) {
  const int streams = static_cast<int>(state.range(0));
  if (ClipSample().empty()) return state.SkipWithError("no clip: needs the photos and ffmpeg");
  if (!Named(reader)) return state.SkipWithError("reader not in this build");
  double framesPerSecond = 0, cpuPerFrame = 0;
  for (auto _ : state) {
    std::vector<Reader> readers;
    for (int i = 0; i < streams; ++i) readers.push_back(Named(reader));
    const double w = WallMs(), c = ProcessCpuMs();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) {
      threads.emplace_back([&, i] {
        for (int round = 0; round < 3; ++round)
          for (const cv::Mat& frame : ClipSample()) benchmark::DoNotOptimize(readers[i](frame));
      });
    }
    for (auto& t : threads) t.join();
    const double frames = 3.0 * streams * static_cast<double>(ClipSample().size());
    framesPerSecond = frames / ((WallMs() - w) / 1000);
    cpuPerFrame = (ProcessCpuMs() - c) / frames;
  }
  state.counters["frames_per_s"] = framesPerSecond;
  state.counters["cpu_per_frame_ms"] = cpuPerFrame;
}

// ---- Sheets ------------------------------------------------------------------------

// A code-free camera-like picture of `size`: the part of a real photo below its
// code, or a made scene without the photos.
cv::Mat CodeFreeOfSize(const cv::Size& size) {
  const cv::Mat photo = cv::imread(korvane_test::PhotoFolder() + "/boofcv/nominal/image024.jpg");
  const cv::Mat part = photo.cols == 3024 && photo.rows == 4032 ? photo(cv::Rect(0, 2400, 3024, 1632))
                                                                : korvane_test::PlainFrame();
  cv::Mat frame;
  cv::resize(part, frame, size, 0, 0, cv::INTER_AREA);
  return frame;
}

// The chain on a grid of finder squares or a sheet of labels and on a code-free
// frame of the same size, in turns: median wall per call, the ratio, and
// whether a label was read (zxing-cpp alone on the two smallest, for scale).
void Sheets(benchmark::State& state, bool labels) {
  const int count = static_cast<int>(state.range(0));
  const cv::Mat sheet =
      korvane_test::Bgr(labels ? korvane_test::LabelSheet(count) : korvane_test::FinderGrid(count));
  const cv::Mat codeFree = CodeFreeOfSize(sheet.size());
  const Reader chain = Chain();
  std::vector<double> onSheet, onFree;
  bool read = false;
  for (auto _ : state) {
    double w = WallMs();
    read = !chain(sheet).empty();
    onSheet.push_back(WallMs() - w);
    w = WallMs();
    benchmark::DoNotOptimize(chain(codeFree));
    onFree.push_back(WallMs() - w);
  }
  state.counters["side_px"] = sheet.cols;
  state.counters["sheet_ms"] = Percentile(onSheet, 0.5);
  state.counters["code_free_ms"] = Percentile(onFree, 0.5);
  state.counters["ratio"] = Percentile(onSheet, 0.5) / Percentile(onFree, 0.5);
  state.counters["read"] = read ? 1 : 0;
  if ((labels && count <= 100) || (!labels && count <= 256)) {
    const Reader zxing = Named("zxing");
    if (zxing) {
      const double w = WallMs();
      benchmark::DoNotOptimize(zxing(sheet));
      state.counters["zxing_alone_ms"] = WallMs() - w;
    }
  }
}

// ---- In turns -----------------------------------------------------------------

// The chain and `baseline` called in turns on one frame, the order swapped each
// time, so both see the same machine load; medians of wall and process CPU per
// call and the wall ratio chain / baseline.
void InTurns(benchmark::State& state, const std::string& baseline, const std::string& frame) {
  const Reader chain = Chain(), base = Named(baseline);
  if (!base) return state.SkipWithError("reader not in this build");
  if (Frames().count(frame) == 0)
    return state.SkipWithError("frame needs the photos (set KORVANE_QR_PHOTOS)");
  const cv::Mat& image = Frames().at(frame);
  std::vector<double> wall[2], cpu[2];
  bool chainFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (turn == 0) == chainFirst ? 0 : 1;
      const double w = WallMs(), c = ProcessCpuMs();
      benchmark::DoNotOptimize(which == 0 ? chain(image) : base(image));
      cpu[which].push_back(ProcessCpuMs() - c);
      wall[which].push_back(WallMs() - w);
    }
    chainFirst = !chainFirst;
  }
  state.counters["chain_ms"] = Percentile(wall[0], 0.5);
  state.counters["chain_cpu_ms"] = Percentile(cpu[0], 0.5);
  state.counters[baseline + "_ms"] = Percentile(wall[1], 0.5);
  state.counters[baseline + "_cpu_ms"] = Percentile(cpu[1], 0.5);
  state.counters["ratio"] = Percentile(wall[0], 0.5) / Percentile(wall[1], 0.5);
}

// ---- Per frame and per photo ------------------------------------------------------

void OnFrame(benchmark::State& state, const std::string& reader, const std::string& frame) {
  const Reader read = Named(reader);
  if (!read) return state.SkipWithError("reader not in this build");
  if (Frames().count(frame) == 0)
    return state.SkipWithError("frame needs the photos (set KORVANE_QR_PHOTOS)");
  const cv::Mat& image = Frames().at(frame);
  // The library shares this process's OpenCV: one thread puts every reader on
  // the caller's thread, as a host that runs one processor per core would.
  std::optional<korvane_test::ScopedOpenCvThreads> oneThread;
  if (reader == "DetectQrCode1Thread") oneThread.emplace(1);
  for (auto _ : state) benchmark::DoNotOptimize(read(image));
}

// Every photo (or only the 12-megapixel ones) once per iteration; counters give
// the per-photo wall and CPU time percentiles and the codes read exactly.
void OnPhotos(benchmark::State& state, const std::string& reader, bool onlyTwelveMegapixels) {
  const Reader read = Named(reader);
  if (!read) return state.SkipWithError("reader not in this build");
  std::vector<const Photo*> photos;
  for (const auto& photo : Photos()) {
    if (!onlyTwelveMegapixels || photo.image.total() >= 12'000'000) photos.push_back(&photo);
  }
  if (photos.empty()) return state.SkipWithError("no photos (set KORVANE_QR_PHOTOS)");
  std::vector<double> wall, cpu;
  int readExactly = 0;
  for (auto _ : state) {
    readExactly = 0;
    for (const Photo* photo : photos) {
      const double w = WallMs(), c = ProcessCpuMs();
      readExactly += read(photo->image) == photo->text ? 1 : 0;
      cpu.push_back(ProcessCpuMs() - c);
      wall.push_back(WallMs() - w);
    }
  }
  state.counters["photos"] = static_cast<double>(photos.size());
  state.counters["read"] = readExactly;
  state.counters["wall_p50_ms"] = Percentile(wall, 0.5);
  state.counters["wall_p90_ms"] = Percentile(wall, 0.9);
  state.counters["cpu_p50_ms"] = Percentile(cpu, 0.5);
  state.counters["cpu_p90_ms"] = Percentile(cpu, 0.9);
}

void Register() {
  benchmark::RegisterBenchmark("Reads", Reads)->Unit(benchmark::kMillisecond)->Iterations(1);
  for (const std::string reader : {"DetectQrCode", "OpenCvDetect", "zxing"}) {
    benchmark::RegisterBenchmark(("CameraClip/" + reader).c_str(), CameraClipFrames, reader)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const bool labels : {false, true}) {
    auto* b = benchmark::RegisterBenchmark(labels ? "Sheets/labels" : "Sheets/finderSquares", Sheets, labels);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    for (const int count :
         labels ? std::vector<int>{100, 400, 900, 1600} : std::vector<int>{256, 1024, 4096, 16384})
      b->Arg(count);
  }
  for (const std::string reader : {"DetectQrCode", "zxing"}) {
    benchmark::RegisterBenchmark(("Streams/" + reader).c_str(), Streams, reader)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Arg(1)
        ->Arg(8)
        ->Arg(15);
  }
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"OpenCvDetect", "photo480"}, {"OpenCvDetect", "plain480"}, {"OpenCvDetect", "cluttered480"},
      {"zxing", "code480"},         {"zxing", "rotatedCode480"},  {"zxing", "code720"}};
  for (const auto& [baseline, frame] : pairs) {
    benchmark::RegisterBenchmark(("InTurns/" + baseline + "/" + frame).c_str(), InTurns, baseline, frame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
  }
  const std::vector<std::string> readers = {"DetectQrCode", "OpenCvDetect", "zxing", "zbar", "wechat"};
  for (const std::string frame : {"photo480", "photo720"}) {
    benchmark::RegisterBenchmark(("DetectQrCode1Thread/" + frame).c_str(), OnFrame, "DetectQrCode1Thread",
                                 frame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  for (const std::string frame : {"photo480", "photo720", "plain480", "cluttered480", "code480"}) {
    for (const auto& reader : readers) {
      auto* b = benchmark::RegisterBenchmark((reader + "/" + frame).c_str(), OnFrame, reader, frame);
      b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
      // The WeChat decoder alone takes up to half a second on a frame without a code.
      if (reader == "wechat") {
        b->Iterations(3);
      } else {
        b->Repetitions(5)->ReportAggregatesOnly(true);
      }
    }
  }
  for (const bool twelve : {false, true}) {
    for (const auto& reader : readers) {
      const std::string name = reader + (twelve ? "/photos12MP" : "/photos");
      benchmark::RegisterBenchmark(name.c_str(), OnPhotos, reader, twelve)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
