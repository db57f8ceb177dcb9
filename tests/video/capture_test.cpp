// The video source through the table, on real encoded files: properties,
// reading to the end, seeking, the open/closed state and the setters' answers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <opencv2/videoio.hpp>
#include <ostream>
#include <sstream>

#include "support/korvane_library.h"
#include "support/record_bytes.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

constexpr int kFrames = 40;
const cv::Size kSize(160, 120);

// Bytes a host left in its records before a call; they must still be there after.
constexpr unsigned char kHostFill = 0xA5;

ImageInfo FilledImageInfo() { return FilledRecord<ImageInfo>(kHostFill); }

// One source file of the tables below: how it is made, and what it holds.
struct SourceFile {
  const char* name;
  std::function<std::string(const TempDir&, const KorvaneTable&)> make;
  cv::Size size;
  int frames;
  double fps;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const SourceFile& c, std::ostream* os) { *os << c.name; }

std::function<std::string(const TempDir&, const KorvaneTable&)> ByFfmpeg(Codec codec, cv::Size size,
                                                                         VideoOptions options) {
  return [=](const TempDir& dir, const KorvaneTable&) {
    return MakeVideo(dir.path(), codec, kFrames, size, options);
  };
}

std::function<std::string(const TempDir&, const KorvaneTable&)> ByLibraryWriter(const char* file,
                                                                                int32_t fourcc, cv::Size size,
                                                                                double fps) {
  return [=](const TempDir& dir, const KorvaneTable& table) {
    if (const char* missing = MissingWriterCode(fourcc)) throw CodecMissing(missing);
    std::string path = dir.File(file);
    if (!RecordWithLibrary(table, path, fourcc, kFrames, size, fps))
      throw std::runtime_error("writer did not open");
    return path;
  };
}

std::string CaseName(const ::testing::TestParamInfo<SourceFile>& info) { return info.param.name; }

const SourceFile kEncodedFiles[] = {
    {"H264Mp4", ByFfmpeg(Codec::H264, kSize, {25.0, 0, ""}), kSize, kFrames, 25.0},
    {"Mpeg4Part2Avi", ByFfmpeg(Codec::Mpeg4Part2, {176, 144}, {30.0, 0, ""}), {176, 144}, kFrames, 30.0},
    {"MjpegAvi", ByFfmpeg(Codec::Mjpeg, kSize, {29.97, 0, ""}), kSize, kFrames, 29.97},
    {"LibraryWriterMjpgAvi", ByLibraryWriter("writer.avi", FourCc("MJPG"), kSize, 20.0), kSize, kFrames,
     20.0},
    {"LibraryWriterAvc1Mp4",
     ByLibraryWriter("writer.mp4", FourCc("avc1"), {192, 108}, 25.0),
     {192, 108},
     kFrames,
     25.0},
};

class EncodedFile : public ::testing::TestWithParam<SourceFile> {
 protected:
  void SetUp() override {
    try {
      path_ = GetParam().make(dir_, *p_);
    } catch (const CodecMissing& missing) {
      GTEST_SKIP() << missing.what();
    }
  }

  TempDir dir_;
  Processor p_;
  std::string path_;
};

TEST_P(EncodedFile, VideoInfoIsWhatTheFileHoldsAndPaddingIsKept) {
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  VideoInfo info = FilledRecord<VideoInfo>(kHostFill);
  p_->GetVideoInfo(p_.get(), &info);

  EXPECT_EQ(info.width, GetParam().size.width);
  EXPECT_EQ(info.height, GetParam().size.height);
  EXPECT_EQ(info.frameCount, GetParam().frames);
  EXPECT_NEAR(info.fps, GetParam().fps, 1e-9);
  for (unsigned char byte : info.reserved) EXPECT_EQ(byte, kHostFill);
}

TEST_P(EncodedFile, ReadsEveryFrameInOrderZeroCopyThenStops) {
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ImageInfo info = FilledImageInfo();
  const void* firstData = nullptr;
  int read = 0;
  while (p_->ReadFrame(p_.get(), &info)) {
    ASSERT_LT(read, GetParam().frames) << "more frames than the file holds";
    EXPECT_EQ(DecodeFrameIndex(View(info)), read);
    EXPECT_EQ(info.type, CV_8UC3);
    EXPECT_EQ(info.depth, CV_8U);
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.width, GetParam().size.width);
    EXPECT_EQ(info.height, GetParam().size.height);
    EXPECT_EQ(info.continuous, 1);
    for (unsigned char byte : info.reserved) EXPECT_EQ(byte, kHostFill);
    // Every read goes into the same frame buffer of the processor.
    if (firstData == nullptr) firstData = info.data;
    EXPECT_EQ(info.data, firstData) << "frame " << read << " moved";
    ++read;
  }
  EXPECT_EQ(read, GetParam().frames);

  // Past the end: false, and the host's record keeps every byte it had.
  ImageInfo before = info;
  EXPECT_FALSE(p_->ReadFrame(p_.get(), &info));
  EXPECT_TRUE(SameBytes(info, before));
  ImageInfo untouched = FilledImageInfo();
  EXPECT_FALSE(p_->ReadFrame(p_.get(), &untouched));
  EXPECT_TRUE(SameBytes(untouched, FilledImageInfo()));
}

INSTANTIATE_TEST_SUITE_P(Files, EncodedFile, ::testing::ValuesIn(kEncodedFiles), CaseName);

// Seeking: files in which OpenCV's seeking lands on the requested frame. The
// all-intra ones by construction; H.264 in .mp4 with a 250-frame GOP and
// B-frames also lands exactly with this OpenCV (4.6) and FFmpeg.
const SourceFile kSeekableFiles[] = {
    {"H264AllIntraMp4", ByFfmpeg(Codec::H264, kSize, {25.0, 1, ""}), kSize, kFrames, 25.0},
    {"Mpeg4Part2AllIntraAvi", ByFfmpeg(Codec::Mpeg4Part2, kSize, {25.0, 1, ""}), kSize, kFrames, 25.0},
    {"MjpegAvi", ByFfmpeg(Codec::Mjpeg, kSize, {30.0, 0, ""}), kSize, kFrames, 30.0},
    {"LibraryWriterMjpgAvi", ByLibraryWriter("writer.avi", FourCc("MJPG"), kSize, 25.0), kSize, kFrames,
     25.0},
    {"H264LongGopWithBFramesMp4", ByFfmpeg(Codec::H264, kSize, {25.0, 250, ""}), kSize, kFrames, 25.0},
};

// Forward, backward, first, last and neighbouring targets.
const int kSeekTargets[] = {17, 3, kFrames - 1, 0, 25, 24, 26, 1};

class SeekableFile : public EncodedFile {
 protected:
  // After a seek, the frame read is the target and the next one follows it.
  void ExpectLandsOn(int target, const char* how) {
    ImageInfo info{};
    ASSERT_TRUE(p_->ReadFrame(p_.get(), &info)) << how << " " << target;
    EXPECT_EQ(DecodeFrameIndex(View(info)), target) << how;
    if (target + 1 < GetParam().frames) {
      ASSERT_TRUE(p_->ReadFrame(p_.get(), &info));
      EXPECT_EQ(DecodeFrameIndex(View(info)), target + 1) << "reading on after " << how << " " << target;
    }
  }
};

TEST_P(SeekableFile, SeekByFrameLandsOnTheRequestedFrame) {
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  for (int target : kSeekTargets) {
    EXPECT_TRUE(p_->SetPositionFrame(p_.get(), target));
    ExpectLandsOn(target, "frame seek to");
  }
}

TEST_P(SeekableFile, SeekByTimeLandsOnTheRequestedFrame) {
#if defined(_WIN32)
  GTEST_SKIP()
      << "OpenCV's own MJPEG backend, the only one the Windows build reads files with, cannot seek by time";
#endif
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  for (int target : kSeekTargets) {
    EXPECT_TRUE(p_->SetPositionMsec(p_.get(), target * 1000.0 / GetParam().fps));
    ExpectLandsOn(target, "time seek to");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SeekableFile, ::testing::ValuesIn(kSeekableFiles), CaseName);

// H.264 with long GOPs and B-frames in an MPEG transport stream: OpenCV's seek
// does not land on the requested frame there. A seek into the first GOP lands
// at the start of the second one (here: frame 25 or 26 for any target in
// 0..24). The test records where each seek lands instead of asserting OpenCV's
// placement, and checks what the library does own: set's answer is passed on
// and reading goes on frame by frame from wherever the seek put the source.
TEST(LongGopTransportStream, SeekLandingIsRecordedAndReadingGoesOnFromThere) {
  KORVANE_SKIP_WITHOUT_CODEC(Codec::H264);
  TempDir dir;
  Processor p;
  const int frames = 60;
  std::string path = MakeVideo(dir.path(), Codec::H264, frames, kSize, {25.0, 25, ".ts"});
  ASSERT_TRUE(p->OpenVideo(p.get(), path.c_str(), 1));

  std::ostringstream landings;
  for (int target : {0, 10, 24, 30, 45, 12}) {
    EXPECT_TRUE(p->SetPositionFrame(p.get(), target));
    ImageInfo info{};
    ASSERT_TRUE(p->ReadFrame(p.get(), &info));
    int landed = DecodeFrameIndex(View(info));
    ASSERT_GE(landed, 0) << "a seek must land on a whole frame";
    landings << target << "->" << landed << " ";
    if (landed + 1 < frames) {
      ASSERT_TRUE(p->ReadFrame(p.get(), &info));
      EXPECT_EQ(DecodeFrameIndex(View(info)), landed + 1);
    }
  }
  ::testing::Test::RecordProperty("frame_seek_landings", landings.str());
  std::cout << "H.264 GOP 25 with B-frames in .ts, frame seek target->landed: " << landings.str() << "\n";
}

// The open/closed state of the source, on one small file.
class CaptureState : public ::testing::Test {
 protected:
  void SetUp() override { path_ = MakeVideo(dir_.path(), Codec::Mjpeg, kFrames, kSize); }

  void OpenAndRead(int frames) {
    ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(p_->ReadFrame(p_.get(), &info_));
  }

  int NextIndex() {
    ImageInfo info{};
    return p_->ReadFrame(p_.get(), &info) ? DecodeFrameIndex(View(info)) : -2;
  }

  std::string Missing() const { return dir_.File("no-such-file.avi"); }

  TempDir dir_;
  Processor p_;
  std::string path_;
  ImageInfo info_ = FilledImageInfo();
};

TEST_F(CaptureState, NoAttemptsLeaveAnOpenSourceOpenAndReadable) {
  OpenAndRead(1);
  EXPECT_FALSE(p_->OpenVideo(p_.get(), Missing().c_str(), 0));
  EXPECT_FALSE(p_->OpenVideo(p_.get(), Missing().c_str(), -3));
  EXPECT_FALSE(p_->OpenCamera(p_.get(), 0, 0));
  EXPECT_FALSE(p_->OpenCamera(p_.get(), 0, INT32_MIN));
  EXPECT_EQ(NextIndex(), 1);
}

TEST_F(CaptureState, FailedOpenWithAttemptsLeavesTheSourceClosed) {
  struct FailedOpen {
    const char* name;
    std::function<bool(const KorvaneTable&)> open;
  };
  std::string missing = Missing();
  const FailedOpen cases[] = {
      {"missing file, 1 attempt",
       [&](const KorvaneTable& t) { return t.OpenVideo(t.processor, missing.c_str(), 1); }},
      {"missing file, 3 attempts",
       [&](const KorvaneTable& t) { return t.OpenVideo(t.processor, missing.c_str(), 3); }},
      {"empty name", [](const KorvaneTable& t) { return t.OpenVideo(t.processor, "", 2); }},
      {"absent camera", [](const KorvaneTable& t) { return t.OpenCamera(t.processor, 97, 1); }},
  };
  for (const FailedOpen& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAndRead(1);
    EXPECT_FALSE(c.open(*p_));
    ImageInfo before = info_;
    EXPECT_FALSE(p_->ReadFrame(p_.get(), &info_));
    EXPECT_TRUE(SameBytes(info_, before));
    VideoInfo video{};
    p_->GetVideoInfo(p_.get(), &video);
    EXPECT_EQ(video.width, 0);
    EXPECT_EQ(video.frameCount, 0);
  }
}

TEST_F(CaptureState, OpeningAgainReplacesTheOpenSource) {
  std::string other = MakeVideo(dir_.path(), Codec::Mjpeg, 10, {96, 64});
  OpenAndRead(5);
  ASSERT_TRUE(p_->OpenVideo(p_.get(), other.c_str(), 1));
  ImageInfo info{};
  ASSERT_TRUE(p_->ReadFrame(p_.get(), &info));
  EXPECT_EQ(info.width, 96);
  EXPECT_EQ(info.height, 64);
  EXPECT_EQ(DecodeFrameIndex(View(info)), 0);
}

TEST_F(CaptureState, CloseTwiceIsHarmlessAndTheLastFrameStaysValid) {
  p_->CloseCapture(p_.get());  // before any open
  OpenAndRead(3);
  cv::Mat last = View(info_).clone();
  ImageInfo published = info_;

  p_->CloseCapture(p_.get());
  p_->CloseCapture(p_.get());
  EXPECT_TRUE(SameBytes(info_, published));
  EXPECT_TRUE(SameImage(View(published), last));
  EXPECT_EQ(DecodeFrameIndex(View(published)), 2);

  EXPECT_FALSE(p_->ReadFrame(p_.get(), &info_));
  EXPECT_TRUE(SameBytes(info_, published));
  // Reopening starts the file again.
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 2));
  EXPECT_EQ(NextIndex(), 0);
}

TEST_F(CaptureState, NothingOpenReadsNothingAndReportsZeros) {
  EXPECT_FALSE(p_->ReadFrame(p_.get(), &info_));
  EXPECT_TRUE(SameBytes(info_, FilledImageInfo()));

  VideoInfo video = FilledRecord<VideoInfo>(kHostFill);
  p_->GetVideoInfo(p_.get(), &video);
  EXPECT_EQ(video.width, 0);
  EXPECT_EQ(video.height, 0);
  EXPECT_EQ(video.frameCount, 0);
  EXPECT_EQ(video.fps, 0.0);
  for (unsigned char byte : video.reserved) EXPECT_EQ(byte, kHostFill);
}

TEST(Camera, OpenCameraWithoutACameraReturnsFalse) {
  for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
    if (entry.path().filename().string().rfind("video", 0) == 0)
      GTEST_SKIP() << "this machine has " << entry.path();
  }
  Processor p;
  EXPECT_FALSE(p->OpenCamera(p.get(), 0, 2));
  EXPECT_FALSE(p->OpenCamera(p.get(), 1, 1));
  ImageInfo info = FilledImageInfo();
  EXPECT_FALSE(p->ReadFrame(p.get(), &info));
}

// The three setters answer exactly what cv::VideoCapture::set answers for the
// same property and value, on an open file and on a closed source.
struct SetterCase {
  const char* name;
  int property;
  double value;
  std::function<bool(const KorvaneTable&, double)> call;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

bool SetFrame(const KorvaneTable& t, double v) {
  return t.SetPositionFrame(t.processor, static_cast<int32_t>(v));
}
bool SetMsec(const KorvaneTable& t, double v) { return t.SetPositionMsec(t.processor, v); }
bool SetFps(const KorvaneTable& t, double v) { return t.SetFps(t.processor, v); }

class Setter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(Setter, AnswersWhatOpenCvAnswers) {
  TempDir dir;
  Processor p;
  std::string path = MakeVideo(dir.path(), Codec::Mjpeg, kFrames, kSize);
  const SetterCase& c = GetParam();

  cv::VideoCapture direct;
  EXPECT_EQ(c.call(*p, c.value), direct.set(c.property, c.value)) << "closed source";

  ASSERT_TRUE(p->OpenVideo(p.get(), path.c_str(), 1));
  ASSERT_TRUE(direct.open(path, cv::CAP_ANY));
  EXPECT_EQ(c.call(*p, c.value), direct.set(c.property, c.value)) << "open file";
}

INSTANTIATE_TEST_SUITE_P(
    Properties, Setter,
    ::testing::Values(SetterCase{"FrameTen", cv::CAP_PROP_POS_FRAMES, 10, SetFrame},
                      SetterCase{"FrameZero", cv::CAP_PROP_POS_FRAMES, 0, SetFrame},
                      SetterCase{"FrameNegative", cv::CAP_PROP_POS_FRAMES, -1, SetFrame},
                      SetterCase{"FramePastTheEnd", cv::CAP_PROP_POS_FRAMES, 1000, SetFrame},
                      SetterCase{"MsecFourHundred", cv::CAP_PROP_POS_MSEC, 400.0, SetMsec},
                      SetterCase{"MsecNegative", cv::CAP_PROP_POS_MSEC, -5.0, SetMsec},
                      SetterCase{"FpsTen", cv::CAP_PROP_FPS, 10.0, SetFps},
                      SetterCase{"FpsOfTheFile", cv::CAP_PROP_FPS, 25.0, SetFps}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

// ReadFrame waits in cv::waitKey after each frame. Without a display that must
// return at once and open nothing: a window would need a display and abort.
TEST(Headless, ReadFrameWorksWithoutADisplay) {
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
  ASSERT_EQ(std::getenv("WAYLAND_DISPLAY"), nullptr);
  TempDir dir;
  Processor p;
  std::string path = MakeVideo(dir.path(), Codec::Mjpeg, 5, kSize);
  ASSERT_TRUE(p->OpenVideo(p.get(), path.c_str(), 1));
  ImageInfo info{};
  int read = 0;
  while (p->ReadFrame(p.get(), &info)) ++read;
  EXPECT_EQ(read, 5);
}

}  // namespace
}  // namespace korvane_test
