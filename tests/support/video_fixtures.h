// Real encoded video files for tests and benchmarks, made on the spot with
// Debian's ffmpeg or with the library's own writer. Every frame carries its own
// index as a grid of black and white blocks, coarse enough to survive lossy
// compression, so reading and seeking can be checked frame by frame.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#if defined(_WIN32)
#  include <opencv2/videoio.hpp>
#endif
#include <stdexcept>
#include <string>
#include <vector>

#include "korvane64.h"
#include "support/temp_dir.h"

namespace korvane_test {

// Blocks of the index pattern: kPatternRows x kPatternCols bits, most
// significant first, row by row. 12 bits: indices 0 to 4095.
constexpr int kPatternRows = 3;
constexpr int kPatternCols = 4;
constexpr int kMaxFrameIndex = (1 << (kPatternRows * kPatternCols)) - 1;

// Frame `index` as a 3-channel 8-bit image of `size`: white blocks for set bits.
inline cv::Mat MakeIndexFrame(int index, cv::Size size) {
  if (index < 0 || index > kMaxFrameIndex) throw std::out_of_range("frame index outside the pattern");
  cv::Mat frame(size, CV_8UC3, cv::Scalar::all(0));
  for (int bit = 0; bit < kPatternRows * kPatternCols; ++bit) {
    if (((index >> (kPatternRows * kPatternCols - 1 - bit)) & 1) == 0) continue;
    int row = bit / kPatternCols, col = bit % kPatternCols;
    cv::Rect block(col * size.width / kPatternCols, row * size.height / kPatternRows,
                   (col + 1) * size.width / kPatternCols - col * size.width / kPatternCols,
                   (row + 1) * size.height / kPatternRows - row * size.height / kPatternRows);
    frame(block).setTo(cv::Scalar::all(255));
  }
  return frame;
}

// The index a frame carries, or -1 when some block is neither clearly black nor
// clearly white (a frame that is not one of ours, or badly damaged). Only the
// inner half of each block is measured, away from edge ringing.
inline int DecodeFrameIndex(const cv::Mat& image) {
  if (image.empty() || image.depth() != CV_8U) return -1;
  cv::Mat gray;
  if (image.channels() == 3) {
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
  } else if (image.channels() == 4) {
    cv::cvtColor(image, gray, cv::COLOR_BGRA2GRAY);
  } else if (image.channels() == 1) {
    gray = image;
  } else {
    return -1;
  }
  int index = 0;
  for (int bit = 0; bit < kPatternRows * kPatternCols; ++bit) {
    int row = bit / kPatternCols, col = bit % kPatternCols;
    int x0 = col * gray.cols / kPatternCols, x1 = (col + 1) * gray.cols / kPatternCols;
    int y0 = row * gray.rows / kPatternRows, y1 = (row + 1) * gray.rows / kPatternRows;
    cv::Rect inner(x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 4, (x1 - x0) / 2, (y1 - y0) / 2);
    if (inner.width <= 0 || inner.height <= 0) return -1;
    double mean = cv::mean(gray(inner))[0];
    if (mean > 64 && mean < 192) return -1;
    index = (index << 1) | (mean >= 192 ? 1 : 0);
  }
  return index;
}

enum class Codec {
  H264,        // libx264 in .mp4
  Mpeg4Part2,  // ffmpeg's mpeg4 in .avi
  Mjpeg,       // Motion JPEG in .avi: every frame a key frame
  Ffv1,        // lossless FFV1 in .mkv
};

inline const char* CodecName(Codec codec) {
  switch (codec) {
    case Codec::H264:
      return "H264";
    case Codec::Mpeg4Part2:
      return "Mpeg4Part2";
    case Codec::Mjpeg:
      return "Mjpeg";
    case Codec::Ffv1:
      return "Ffv1";
  }
  return "?";
}

// What this build's OpenCV cannot read or write. The Windows build has no
// FFmpeg: it handles Motion JPEG in AVI through OpenCV's own backend (and image
// files), nothing else. MissingCodec and MissingWriterCode give the reason, or
// nullptr when the build has the codec; MakeVideo throws CodecMissing for one
// the build cannot make.
struct CodecMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const char* MissingCodec(Codec codec) {
#if defined(_WIN32)
  if (codec != Codec::Mjpeg)
    return "needs FFmpeg, which this Windows build's OpenCV lacks (it reads MJPG AVI only)";
#else
  (void)codec;
#endif
  return nullptr;
}

inline const char* MissingWriterCode(int32_t fourcc) {
#if defined(_WIN32)
  if (fourcc != KORVANE_FOURCC('M', 'J', 'P', 'G')) {
    return "needs FFmpeg, which this Windows build's OpenCV lacks (it writes MJPG AVI only)";
  }
#else
  (void)fourcc;
#endif
  return nullptr;
}

// Skips the running test where the build lacks the codec.
#define KORVANE_SKIP_WITHOUT_CODEC(codec) \
  if (const char* korvane_missing = ::korvane_test::MissingCodec(codec)) GTEST_SKIP() << korvane_missing

struct VideoOptions {
  double fps = 25.0;
  // Distance between key frames. 0 keeps the encoder's defaults (for H.264: key
  // frames at scene cuts, which this pattern has many of); 1 makes every frame a
  // key frame; larger values fix the GOP length, and H.264 then also gets no
  // scene-cut key frames and three B-frames between references.
  int gop = 0;
  // Container by file extension (".ts", ".mkv", ...); empty picks the codec's usual one.
  std::string extension;
};

#if defined(_WIN32)
inline std::string WriteMjpegWithOpenCv(const std::string& path, int frames, cv::Size size, double fps) {
  if (fps != std::floor(fps))
    throw CodecMissing(
        "a frame rate that is not whole needs ffmpeg: OpenCV's MJPEG writer stores whole rates");
  cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, size,
                         true);
  if (!writer.isOpened()) throw std::runtime_error("OpenCV's MJPEG writer refused " + path);
  for (int i = 0; i < frames; ++i) writer.write(MakeIndexFrame(i, size));
  writer.release();
  return path;
}
#endif

// Encodes frames 0..frames-1 of the index pattern with ffmpeg into a file in
// `dir` named after the codec, size and GOP, and returns its path.
inline std::string MakeVideo(const std::string& dir, Codec codec, int frames, cv::Size size,
                             const VideoOptions& options = {}) {
  if (const char* missing = MissingCodec(codec)) throw CodecMissing(missing);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", options.fps);
  std::string stem = dir + "/" + CodecName(codec) + "_" + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + "_" + std::to_string(frames) + "f_" + rate + "fps_gop" +
                     std::to_string(options.gop);
#if defined(_WIN32)
  // No ffmpeg here: OpenCV's own Motion JPEG writer makes the file.
  return WriteMjpegWithOpenCv(stem + (options.extension.empty() ? ".avi" : options.extension), frames, size,
                              options.fps);
#endif
  std::string raw = stem + ".bgr";
  {
    std::ofstream out(raw, std::ios::binary);
    for (int i = 0; i < frames; ++i) {
      cv::Mat frame = MakeIndexFrame(i, size);
      out.write(reinterpret_cast<const char*>(frame.data), static_cast<std::streamsize>(frame.total() * 3));
    }
    if (!out) throw std::runtime_error("cannot write " + raw);
  }
  std::string gop = options.gop > 0 ? " -g " + std::to_string(options.gop) : "";
  std::string codecArgs, extension;
  switch (codec) {
    case Codec::H264:
      codecArgs = "-c:v libx264 -pix_fmt yuv420p -preset veryfast" + gop;
      if (options.gop == 1) codecArgs += " -bf 0";
      if (options.gop > 1) codecArgs += " -sc_threshold 0 -bf 3 -b_strategy 0";
      extension = ".mp4";
      break;
    case Codec::Mpeg4Part2:
      codecArgs = "-c:v mpeg4 -q:v 3" + gop;
      extension = ".avi";
      break;
    case Codec::Mjpeg:
      codecArgs = "-c:v mjpeg -pix_fmt yuvj420p -q:v 3";
      extension = ".avi";
      break;
    case Codec::Ffv1:
      codecArgs = "-c:v ffv1" + gop;
      extension = ".mkv";
      break;
  }
  std::string path = stem + (options.extension.empty() ? extension : options.extension);
  std::string command = "ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr24 -s " +
                        std::to_string(size.width) + "x" + std::to_string(size.height) + " -r " + rate +
                        " -i '" + raw + "' " + codecArgs + " -r " + rate + " '" + path + "'";
  int status = std::system(command.c_str());
  std::filesystem::remove(raw);
  if (status != 0) throw std::runtime_error("ffmpeg failed: " + command);
  return path;
}

// A clip of ffmpeg's moving test pattern (testsrc2) in H.264/.mp4: natural
// enough content for timing the decoder, without an index pattern.
inline std::string MakeTestSourceClip(const std::string& dir, cv::Size size, int frames, double fps = 30.0) {
  if (const char* missing = MissingCodec(Codec::H264)) throw CodecMissing(missing);
  std::string path =
      dir + "/testsrc2_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".mp4";
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.6g", fps);
  std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" + std::to_string(size.width) + "x" +
      std::to_string(size.height) + ":rate=" + rate + " -frames:v " + std::to_string(frames) +
      " -c:v libx264 -pix_fmt yuv420p -preset veryfast '" + path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
  return path;
}

// OpenCV's packing of a four-character code (cv::VideoWriter::fourcc).
constexpr int32_t FourCc(const char (&code)[5]) { return KORVANE_FOURCC(code[0], code[1], code[2], code[3]); }

// Records frames first..first+frames-1 of the index pattern through the
// library's own writer (OpenWriter, WriteImage, CloseWriter) on a processor's
// table; single-channel frames when isColor is false. Returns false when the
// writer does not open.
inline bool RecordWithLibrary(const KorvaneTable& table, const std::string& path, int32_t fourcc, int frames,
                              cv::Size size, double fps = 25.0, int first = 0, bool isColor = true) {
  if (!table.OpenWriter(table.processor, path.c_str(), fourcc, fps, size.width, size.height, isColor)) {
    return false;
  }
  for (int i = first; i < first + frames; ++i) {
    cv::Mat frame = MakeIndexFrame(i, size);
    if (!isColor) cv::cvtColor(frame, frame, cv::COLOR_BGR2GRAY);
    ImageInfo info{};
    info.type = frame.type();
    info.depth = frame.depth();
    info.channels = frame.channels();
    info.width = frame.cols;
    info.height = frame.rows;
    info.continuous = 1;
    info.data = frame.data;
    table.WriteImage(table.processor, &info);
  }
  table.CloseWriter(table.processor);
  return true;
}

// Every frame a processor reads from `path`, decoded to its index (-1 for a
// frame that carries none). Opens the processor's source on the file.
inline std::vector<int> ReadIndicesWithLibrary(const KorvaneTable& table, const std::string& path) {
  std::vector<int> indices;
  if (!table.OpenVideo(table.processor, path.c_str(), 1)) throw std::runtime_error("cannot open " + path);
  ImageInfo info{};
  while (table.ReadFrame(table.processor, &info)) {
    indices.push_back(DecodeFrameIndex(cv::Mat(info.height, info.width, info.type, info.data)));
  }
  table.CloseCapture(table.processor);
  return indices;
}

// 0, 1, ..., count-1 (what a file of `count` pattern frames should read back as).
inline std::vector<int> Sequence(int count, int first = 0) {
  std::vector<int> indices(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) indices[static_cast<size_t>(i)] = first + i;
  return indices;
}

}  // namespace korvane_test
