// The guarded table's writer checks, as a host meets them through dlopen and
// CreateGuardedInstance: frames the open writer would drop, writes with no
// writer or no frame, and writer settings that no file stores faithfully are
// refused (KORVANE_ERROR_REFUSED, nothing handed to OpenCV); what goes through
// is read back from the file with ffprobe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <opencv2/core.hpp>
#include <string>

#include "support/guarded_library.h"
#include "support/korvane_library.h"
#include "support/temp_dir.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

// What ffprobe finds in a file's first video stream, decoding every frame.
struct Stored {
  // Stays -1 when ffprobe could not be run or gave no count, which keeps that apart from a file
  // with 0 frames.
  int frames = -1;
  int width = 0;
  int height = 0;
  std::string rate;  // r_frame_rate, e.g. "25/1"
};

// Runs ffprobe and picks the wanted values from its key=value lines; fields it does not report
// keep their defaults, so a missing file fails the caller's comparisons. Close the writer first,
// or the file may be incomplete.
Stored Probe(const std::string& path) {
  // The path is quoted because some tests name files after their case, with spaces in them. It
  // must not contain a single quote itself.
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
      "stream=width,height,nb_read_frames,r_frame_rate -of default=noprint_wrappers=1 '" +
      path + "' 2>/dev/null";
  Stored stored;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return stored;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // Without this the rate would read "25/1" plus a newline and match no expected text.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = text.substr(0, equals), value = text.substr(equals + 1);
    if (key == "width") stored.width = std::stoi(value);
    if (key == "height") stored.height = std::stoi(value);
    if (key == "r_frame_rate") stored.rate = value;
    // ffprobe prints N/A when it has no count, and std::stoi would throw on that.
    if (key == "nb_read_frames" && value != "N/A") stored.frames = std::stoi(value);
  }
  pclose(pipe);
  return stored;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The message is searched for as a part of the whole text, so callers need give only the words
// that tell one refusal from another. A zero opencvCode goes with a refusal, as no OpenCV error
// lies behind it.
void ExpectRefused(const KorvaneError& error, int32_t slot, const std::string& message) {
  EXPECT_EQ(error.kind, KORVANE_ERROR_REFUSED) << error.message;
  EXPECT_EQ(error.slot, slot);
  EXPECT_EQ(error.opencvCode, 0);
  EXPECT_NE(std::string(error.message).find(message), std::string::npos) << error.message;
}

void ExpectNone(const KorvaneError& error) { EXPECT_EQ(error.kind, KORVANE_ERROR_NONE) << error.message; }

// Checks nothing itself; the caller takes the error. After several writes in a row only the last
// one's error is left to take.
void Write(const GuardedProcessor& p, const cv::Mat& frame) {
  const ImageInfo image = Describe(frame);
  p->WriteImage(p.get(), &image);
}

struct FrameCase {
  const char* name;
  // Decides what the writer expects: 3 channels when true, 1 when false.
  bool writerIsColor;
  int type;
  int width;
  int height;
  // A part of the expected message; rows that differ only in the frame's side may leave out the
  // first half.
  const char* message;
};

// Each row has one mismatch against a 64x48 writer: the size, the channels or the depth. The last
// two have the right size and channel count, so only the depth can refuse them. Type 18 is 2 + 8 *
// 2, 16-bit unsigned with 3 channels.
const FrameCase kFrameCases[] = {
    {"a larger frame", true, CV_8UC3, 640, 480,
     "writer expects 64x48 frames with 3 channels, got 640x480 with 3"},
    {"one row short", true, CV_8UC3, 64, 47, "writer expects 64x48 frames with 3 channels, got 64x47 with 3"},
    {"gray into colour", true, CV_8UC1, 64, 48,
     "writer expects 64x48 frames with 3 channels, got 64x48 with 1"},
    {"four channels into colour", true, CV_8UC4, 64, 48, "got 64x48 with 4"},
    {"colour into gray", false, CV_8UC3, 64, 48,
     "writer expects 64x48 frames with 1 channel, got 64x48 with 3"},
    {"16-bit colour", true, CV_16UC3, 64, 48,
     "writer expects 8-bit unsigned frames, got 16-bit unsigned (type 18)"},
    {"8-bit signed gray", false, CV_8SC1, 64, 48, "got 8-bit signed (type 1)"},
};

// Each would be dropped without a word by OpenCV's writer: the file keeps only
// the frames that match.
TEST(GuardedWriter, FramesOfAnotherShapeAreRefusedAndTheMatchingOnesStored) {
  TempDir dir;
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.name);
    // A file for each case, so the count of stored frames belongs to that case alone.
    const std::string path = dir.File(std::string(c.name) + ".avi");
    GuardedProcessor p;
    ASSERT_TRUE(p->OpenWriter(p.get(), path.c_str(), FourCc("MJPG"), 25.0, 64, 48, c.writerIsColor));
    const cv::Mat good(48, 64, c.writerIsColor ? CV_8UC3 : CV_8UC1, cv::Scalar::all(90));
    const cv::Mat bad(c.height, c.width, c.type, cv::Scalar::all(90));
    // A clone, since plain cv::Mat assignment shares the pixels and would then compare the frame
    // with itself.
    const cv::Mat pristine = bad.clone();

    Write(p, good);
    ExpectNone(p.TakeError());
    // The bad frame goes between two good ones: the second good write shows that the refusal
    // neither closed the writer nor left an error behind.
    Write(p, bad);
    ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_IMAGE, c.message);
    // NORM_INF is the largest difference of any single value, so 0 means that no pixel changed.
    EXPECT_EQ(cv::norm(bad, pristine, cv::NORM_INF), 0.0) << "the host's pixels changed";
    Write(p, good);
    ExpectNone(p.TakeError());
    // Closing completes the file, which has to happen before ffprobe reads it.
    p->CloseWriter(p.get());

    const Stored stored = Probe(path);
    // Two good writes and one refused: 3 would mean the bad frame was stored, 1 that the writer
    // stopped after it.
    EXPECT_EQ(stored.frames, 2);
    EXPECT_EQ(stored.width, 64);
    EXPECT_EQ(stored.height, 48);
  }
}

// WriteFrame writes the frame the last ReadFrame read: none before the first
// read, none after a read that answered false; CloseCapture keeps it.
TEST(GuardedWriter, WritesWithNoWriterOrNoFrameAreRefused) {
  TempDir dir;
  const std::string source = dir.File("source.avi");
  {
    Processor plain;
    // The source is made in a scope of its own, so its processor is gone before the guarded one
    // opens the file. It holds 2 frames of 64x48, the size the writer for out expects.
    ASSERT_TRUE(RecordWithLibrary(*plain, source, FourCc("MJPG"), 2, cv::Size(64, 48)));
  }
  const std::string out = dir.File("out.avi");
  const cv::Mat frame(48, 64, CV_8UC3, cv::Scalar::all(40));
  const char* const noWriter = "no writer is open";
  const char* const noFrame = "no frame to write";
  GuardedProcessor p;

  Write(p, frame);
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_IMAGE, noWriter);
  // Here both the writer and the frame are missing, and the message must name the writer.
  p->WriteFrame(p.get());
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_FRAME, noWriter);

  EXPECT_FALSE(
      p->OpenWriter(p.get(), dir.File("missing/out.avi").c_str(), FourCc("MJPG"), 25.0, 64, 48, true));
  // A folder that does not exist is not a refusal: OpenWriter answers false and leaves no error.
  // The write that follows shows that no writer came of it.
  ExpectNone(p.TakeError());
  Write(p, frame);
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_IMAGE, noWriter);

  ASSERT_TRUE(p->OpenWriter(p.get(), out.c_str(), FourCc("MJPG"), 25.0, 64, 48, true));
  // Now a writer is open but nothing has been read yet, so the reason changes from the writer to
  // the frame.
  p->WriteFrame(p.get());
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_FRAME, noFrame);

  ASSERT_TRUE(p->OpenVideo(p.get(), source.c_str(), 1));
  ImageInfo info{};
  ASSERT_TRUE(p->ReadFrame(p.get(), &info));
  // Closing the capture before writing shows that the frame outlives the video it came from.
  p->CloseCapture(p.get());
  p->WriteFrame(p.get());  // frame 1 of out
  ExpectNone(p.TakeError());

  ASSERT_TRUE(p->OpenVideo(p.get(), source.c_str(), 1));
  // Reads until the answer is false. The failed read, not the end of the loop, is what takes the
  // held frame away.
  while (p->ReadFrame(p.get(), &info)) {
  }
  p->WriteFrame(p.get());
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_FRAME, noFrame);
  // Going back to frame 0 does not bring a frame by itself; the ReadFrame after it does, and
  // writing works again.
  ASSERT_TRUE(p->SetPositionFrame(p.get(), 0));
  ASSERT_TRUE(p->ReadFrame(p.get(), &info));
  p->WriteFrame(p.get());  // frame 2 of out
  ExpectNone(p.TakeError());

  p->CloseWriter(p.get());
  Write(p, frame);
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_IMAGE, noWriter);
  // A frame is still held here, so the closed writer alone is the reason.
  p->WriteFrame(p.get());
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_FRAME, noWriter);

  // A writer opened again takes its own size, and the frame read is checked against it.
  const std::string larger = dir.File("larger.avi");
  // The held 64x48 frame fitted the first writer, so being refused now shows that the expected
  // size follows the writer that is open.
  ASSERT_TRUE(p->OpenWriter(p.get(), larger.c_str(), FourCc("MJPG"), 25.0, 96, 64, true));
  p->WriteFrame(p.get());
  ExpectRefused(p.TakeError(), KORVANE_SLOT_WRITE_FRAME,
                "writer expects 96x64 frames with 3 channels, got 64x48 with 3");
  p->CloseWriter(p.get());

  // Only the two accepted WriteFrame calls reached this file; each refused one would have raised
  // the count.
  EXPECT_EQ(Probe(out).frames, 2);
}

struct WriterCase {
  const char* name;
  // The extension decides the container, and with it which limit on the rate applies. One row
  // spells it ".AVI" and must still meet the AVI limit.
  const char* file;
  // Four characters and the terminating zero; FourCc takes it as a string.
  char fourcc[5];
  double fps;
  int32_t width;
  int32_t height;
  // Read differently by the two tables: a part of the refusal's text in kRefusedWriters, the rate
  // ffprobe should report in kFaithfulWriters.
  const char* message;
};

// Neither value is caught by a plain test such as fps <= 0: NaN compares false with everything,
// and infinity is greater than 0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// Measured: each of these opens (or, for infinity, never returns) and then
// loses frames, pixels or the rate.
const WriterCase kRefusedWriters[] = {
    {"MJPG wider than JPEG keeps (decodes 4464 wide)", "w70000.avi", "MJPG", 25, 70000, 8, "at most 65535"},
    {"MJPG 65536 wide (undecodable)", "w65536.avi", "MJPG", 25, 65536, 8, "at most 65535"},
    {"MJPG 65536 high", "h65536.avi", "MJPG", 25, 8, 65536, "at most 65535"},
    {"negative size", "negative.avi", "MJPG", 25, -5, -5, "must be positive, got -5x-5"},
    {"zero width", "zero.avi", "MJPG", 25, 0, 48, "must be positive, got 0x48"},
    {"odd size, MJPG", "odd.avi", "MJPG", 25, 321, 241, "must be even"},
    {"odd size, XVID", "odd-xvid.avi", "XVID", 25, 321, 241, "must be even"},
    {"odd size, mp4v", "odd.mp4", "mp4v", 25, 321, 241, "must be even"},
    {"odd size, avc1", "odd-avc1.mp4", "avc1", 25, 321, 241, "must be even"},
    {"odd size, FFV1", "odd.mkv", "FFV1", 25, 321, 241, "must be even"},
    {"odd height only", "odd-height.avi", "MJPG", 25, 64, 47, "must be even"},
    {"too large to read back", "huge.avi", "MJPG", 25, 16384, 16384, "too large to be read back"},
    {"fps 1500, MJPG in AVI", "fast.avi", "MJPG", 1500, 64, 48, "AVI keeps at most 1000 fps"},
    {"fps 10000, XVID in AVI", "fast-xvid.avi", "XVID", 10000, 64, 48, "AVI keeps at most 1000 fps"},
    {"fps 1001, FFV1 in AVI", "fast-ffv1.AVI", "FFV1", 1001, 64, 48, "AVI keeps at most 1000 fps"},
    {"fps 1500, Matroska", "fast.mkv", "FFV1", 1500, 64, 48, "Matroska keeps at most 1000 fps"},
    {"fps 0", "fps0.avi", "MJPG", 0, 64, 48, "positive finite number, got 0"},
    {"fps -25", "negative-fps.avi", "MJPG", -25, 64, 48, "positive finite number, got -25"},
    {"fps NaN", "nan.avi", "MJPG", kNaN, 64, 48, "positive finite number, got nan"},
    {"fps infinite (OpenCV spins for ever)", "inf.avi", "MJPG", kInfinity, 64, 48,
     "positive finite number, got inf"},
};

TEST(GuardedWriter, OpenWriterRefusesWhatNoFileStoresFaithfully) {
  TempDir dir;
  for (const WriterCase& c : kRefusedWriters) {
    SCOPED_TRACE(c.name);
    GuardedProcessor p;
    const std::string path = dir.File(c.file);
    // The colour flag is true in each row, so the settings in the table are the only thing that
    // varies.
    EXPECT_FALSE(p->OpenWriter(p.get(), path.c_str(), FourCc(c.fourcc), c.fps, c.width, c.height, true));
    ExpectRefused(p.TakeError(), KORVANE_SLOT_OPEN_WRITER, c.message);
    // OpenCV creates the file when it opens a writer, so its absence shows that the refusal came
    // first. The file names in the table must stay distinct for this to hold.
    EXPECT_FALSE(Exists(path)) << "the refused writer made a file";
  }
}

// The limits next to those: all frames, the size and the rate are stored.
const WriterCase kFaithfulWriters[] = {
    {"MJPG 65534 wide", "w65534.avi", "MJPG", 25, 65534, 8, "25/1"},
    {"fps 1000 in AVI", "fps1000.avi", "MJPG", 1000, 64, 48, "1000/1"},
    {"fps 1500 in MP4", "fps1500.mp4", "mp4v", 1500, 64, 48, "1500/1"},
    {"fps 0.5", "slow.avi", "XVID", 0.5, 64, 48, "1/2"},
    {"even size, FFV1", "even.mkv", "FFV1", 25, 320, 240, "25/1"},
};

// Guards against limits that are too strict. 65534 is the largest even width below 65535, 1000 fps
// is exactly what AVI may have, and 1500 fps passes in MP4 though it is refused in AVI.
TEST(GuardedWriter, OpenWriterTakesWhatIsStoredFaithfully) {
  TempDir dir;
  for (const WriterCase& c : kFaithfulWriters) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.file);
    {
      GuardedProcessor p;
      ASSERT_TRUE(p->OpenWriter(p.get(), path.c_str(), FourCc(c.fourcc), c.fps, c.width, c.height, true));
      ExpectNone(p.TakeError());
      const cv::Mat frame(c.height, c.width, CV_8UC3, cv::Scalar(20, 120, 220));
      for (int i = 0; i < 3; ++i) Write(p, frame);
      // This covers the third write only, as each call clears the error before it; the count of 3
      // below covers the others.
      ExpectNone(p.TakeError());
    }  // Release completes the file
    const Stored stored = Probe(path);
    EXPECT_EQ(stored.frames, 3);
    EXPECT_EQ(stored.width, c.width);
    EXPECT_EQ(stored.height, c.height);
    // Compared as ffprobe's fraction, so 0.5 fps must come back as exactly "1/2".
    EXPECT_EQ(stored.rate, c.message);
  }
}

// A refused OpenWriter reaches nothing: the writer that was open stays open
// with its own size.
TEST(GuardedWriter, ARefusedOpenWriterLeavesTheOpenWriterAsItWas) {
  TempDir dir;
  const std::string path = dir.File("kept.avi");
  GuardedProcessor p;
  ASSERT_TRUE(p->OpenWriter(p.get(), path.c_str(), FourCc("MJPG"), 25.0, 64, 48, true));
  // 321x241 is refused for being odd. Had the call closed or replaced the open writer, the 64x48
  // write below would be refused too.
  EXPECT_FALSE(p->OpenWriter(p.get(), dir.File("odd.avi").c_str(), FourCc("MJPG"), 25.0, 321, 241, true));
  ExpectRefused(p.TakeError(), KORVANE_SLOT_OPEN_WRITER, "must be even");
  Write(p, cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(1)));
  ExpectNone(p.TakeError());
  p->CloseWriter(p.get());
  // One frame in the first file shows that the later write still went there.
  EXPECT_EQ(Probe(path).frames, 1);
}

// NULL where a record or path is needed is refused instead of crashing the
// host; run in a child, since the plain entries would crash on it.
TEST(GuardedWriter, NullPointersAreRefused) {
  TempDir dir;
  const std::string path = dir.File("null.avi");
  // The block runs in a child process, so its variables never reach this test; the exit code and
  // the text on stderr carry the result. In the expected pattern a dot stands for each "|"
  // separator, which as written would mean "or".
  EXPECT_EXIT(
      {
        // Each error's text lives until the next call: kept as it is taken.
        std::string messages;
        bool refused = true;
        const auto take = [&](const GuardedProcessor& p) {
          const KorvaneError error = p.TakeError();
          // Once false it stays false, so one error of another kind is enough to make the child
          // exit with 1.
          refused = refused && error.kind == KORVANE_ERROR_REFUSED;
          // Copied into a string at once, because the next call on the processor may replace the
          // text behind error.message.
          messages += std::string(error.message) + "|";
        };
        GuardedProcessor p;
        refused = !p->OpenWriter(p.get(), nullptr, FourCc("MJPG"), 25.0, 64, 48, true);
        take(p);
        p->OpenWriter(p.get(), path.c_str(), FourCc("MJPG"), 25.0, 64, 48, true);
        p->WriteImage(p.get(), nullptr);
        take(p);
        ImageInfo image{};
        refused = !p->DetectQrCode(p.get(), &image, nullptr) && refused;
        take(p);
        std::fprintf(stderr, "%s\n", messages.c_str());
        std::exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "path is NULL.image is NULL.image or result is NULL.");
}

}  // namespace
}  // namespace korvane_test
