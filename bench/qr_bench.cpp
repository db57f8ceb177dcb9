// DetectQrCode and each of its readers alone: frames with and without a code at
// 640x480 and 1280x720 (a real photo's part without a code, and made scenes that
// are hard on finder pattern searches) (median wall and process CPU time, which counts the
// threads a call keeps busy), and the labelled photographs of the photo test
// (wall time p50 and p90 per photo, codes read), with the 12-megapixel photos
// on their own. OpenCV's detect alone is the baseline that DetectQrCode also
// runs. Set KORVANE_QR_PHOTOS to the photo folder if it is not beside the
// repository.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "qr/qr_corpus.h"
#include "qr/qr_photos.h"
#include "qr/qr_single_readers.h"
#include "support/korvane_library.h"
#include "support/opencv_threads.h"

namespace {

using korvane_test::Photo;

const std::map<std::string, cv::Mat>& Frames() {
  static const std::map<std::string, cv::Mat> frames = [] {
    std::map<std::string, cv::Mat> made;
    made["plain480"] = korvane_test::PlainFrame();
    made["cluttered480"] = korvane_test::ClutteredFrame();
    // A camera picture at 720p: the soft scene scaled up, with fresh sensor noise.
    for (const char* kind : {"plain", "cluttered"}) {
      cv::Mat large;
      cv::resize(made[std::string(kind) + "480"], large, cv::Size(1280, 720), 0, 0, cv::INTER_LINEAR);
      cv::Mat noise(large.size(), CV_16SC3);
      cv::RNG(11).fill(noise, cv::RNG::NORMAL, 0, 4);
      cv::add(large, noise, large, cv::noArray(), CV_8U);
      made[std::string(kind) + "720"] = large;
    }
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
      if (c.name == "cvUrl/rotated30") made["code480"] = c.image;
    }
    return made;
  }();
  return frames;
}

const std::vector<Photo>& Photos() {
  static const std::vector<Photo> photos = korvane_test::LabelledPhotos();
  return photos;
}

// One reading of a photo: the text, empty when nothing was read.
using Reader = std::function<std::string(const cv::Mat&)>;

Reader Chain() {
  auto p = std::make_shared<korvane_test::Processor>();
  return [p](const cv::Mat& image) {
    ImageInfo info = korvane_test::Describe(image);
    QrCodeResult result{};
    const korvane_test::Processor& processor = *p;
    if (!processor->DetectQrCode(processor.get(), &info, &result)) return std::string();
    return std::string(result.text, static_cast<size_t>(result.textLength));
  };
}

Reader OpenCvDetect() {
  return [](const cv::Mat& image) {
    std::vector<cv::Point> corners;
    cv::QRCodeDetector().detect(image, corners);
    return std::string();
  };
}

Reader Single(const char* name) {
  for (const auto& reader : korvane_test::SingleReaders()) {
    if (name == std::string(reader.name) && reader.available) return reader.read;
  }
  return nullptr;
}

Reader Named(const std::string& name) {
  if (name == "DetectQrCode" || name == "DetectQrCode1Thread") return Chain();
  if (name == "OpenCvDetect") return OpenCvDetect();
  return Single(name.c_str());
}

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

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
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
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ProcessCpuMs();
      readExactly += read(photo->image) == photo->text ? 1 : 0;
      cpu.push_back(ProcessCpuMs() - cpuStart);
      wall.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
  for (const std::string frame :
       {"photo480", "photo720", "plain480", "cluttered480", "plain720", "cluttered720", "code480"}) {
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
