// The video writer through the table: files recorded by the library read back
// frame by frame, in order, and the writer's failures and no-ops stay quiet.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "support/korvane_library.h"
#include "support/record_bytes.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

const cv::Size kSize(160, 120);

// The index is drawn into the picture, so a file read back tells which frames it holds. The record
// points into `frame`, which is freed on return, so WriteImage must be done with the pixels by
// then.
void WritePatternFrame(const KorvaneTable& t, int index, cv::Size size = kSize) {
  cv::Mat frame = MakeIndexFrame(index, size);
  ImageInfo info = Describe(frame);
  t.WriteImage(t.processor, &info);
}

// Each fourcc and container that OpenCV's writer handles here.
struct WriterFormat {
  const char* name;
  // The extension selects the container, so it has to suit the fourcc.
  const char* file;
  int32_t fourcc;
  bool isColor;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const WriterFormat& c, std::ostream* os) { *os << c.name; }

class Recording : public ::testing::TestWithParam<WriterFormat> {};

TEST_P(Recording, FramesReadBackWithTheRightCountSizeAndOrder) {
  const WriterFormat& format = GetParam();
  if (const char* missing = MissingWriterCode(format.fourcc)) GTEST_SKIP() << missing;
#if defined(_WIN32)
  if (!format.isColor)
    GTEST_SKIP() << "OpenCV 4.6's own MJPEG encoder, the Windows build's writer, stores gray frames that no "
                    "decoder reads (bad Huffman codes)";
#endif
  TempDir dir;
  Processor writer;
  std::string path = dir.File(format.file);
  const int frames = 30;
  ASSERT_TRUE(RecordWithLibrary(*writer, path, format.fourcc, frames, kSize, 25.0, 0, format.isColor));

  Processor reader;
  ASSERT_TRUE(reader->OpenVideo(reader.get(), path.c_str(), 1));
  VideoInfo info{};
  reader->GetVideoInfo(reader.get(), &info);
  EXPECT_EQ(info.width, kSize.width);
  EXPECT_EQ(info.height, kSize.height);
  EXPECT_EQ(info.frameCount, frames);
  EXPECT_NEAR(info.fps, 25.0, 1e-9);
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, path), Sequence(frames));
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters and digits, so a new case name must not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Formats, Recording,
                         ::testing::Values(WriterFormat{"MjpgAvi", "out.avi", FourCc("MJPG"), true},
                                           WriterFormat{"Mp4vMp4", "out.mp4", FourCc("mp4v"), true},
                                           WriterFormat{"Avc1Mp4", "out.mp4", FourCc("avc1"), true},
                                           WriterFormat{"Ffv1Mkv", "out.mkv", FourCc("FFV1"), true},
                                           WriterFormat{"MjpgAviGray", "gray.avi", FourCc("MJPG"), false},
                                           WriterFormat{"Ffv1MkvGray", "gray.mkv", FourCc("FFV1"), false}),
                         [](const ::testing::TestParamInfo<WriterFormat>& info) { return info.param.name; });

class Writer : public ::testing::Test {
 protected:
  TempDir dir_;
  Processor p_;
};

TEST_F(Writer, WriteFrameAfterReadFrameCopiesAFileFrameByFrame) {
  KORVANE_SKIP_WITHOUT_CODEC(Codec::H264);
  const int frames = 40;
  std::string source = MakeVideo(dir_.path(), Codec::H264, frames, kSize);
  std::string copy = dir_.File("copy.avi");
  ASSERT_TRUE(p_->OpenVideo(p_.get(), source.c_str(), 1));
  ASSERT_TRUE(p_->OpenWriter(p_.get(), copy.c_str(), FourCc("MJPG"), 25.0, kSize.width, kSize.height, true));
  ImageInfo info{};
  while (p_->ReadFrame(p_.get(), &info)) p_->WriteFrame(p_.get());
  p_->CloseWriter(p_.get());

  Processor reader;
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, copy), Sequence(frames));
}

TEST_F(Writer, MixingWriteFrameAndWriteImageKeepsTheOrder) {
  std::string source = MakeVideo(dir_.path(), Codec::Mjpeg, 10, kSize);
  // Lossless FFV1 where the build has it; the index pattern survives MJPG too.
  const bool ffv1 = MissingWriterCode(FourCc("FFV1")) == nullptr;
  std::string mixed = dir_.File(ffv1 ? "mixed.mkv" : "mixed.avi");
  ASSERT_TRUE(p_->OpenVideo(p_.get(), source.c_str(), 1));
  ASSERT_TRUE(p_->OpenWriter(p_.get(), mixed.c_str(), ffv1 ? FourCc("FFV1") : FourCc("MJPG"), 25.0,
                             kSize.width, kSize.height, true));
  std::vector<int> expected;
  ImageInfo info{};
  for (int i = 0; p_->ReadFrame(p_.get(), &info); ++i) {
    p_->WriteFrame(p_.get());
    expected.push_back(i);
    if (i % 3 != 1) {  // not strictly alternating: runs of both kinds
      WritePatternFrame(*p_, 100 + i);
      expected.push_back(100 + i);
    }
  }
  p_->CloseWriter(p_.get());

  Processor reader;
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, mixed), expected);
}

TEST_F(Writer, ReleaseWithAnOpenWriterCompletesTheFile) {
  // .mp4 needs its index written at the end: an unfinished file does not open.
  for (const char* file : {"released.mp4", "released.avi"}) {
    SCOPED_TRACE(file);
    std::string path = dir_.File(file);
    Processor writer;
    int32_t fourcc = std::string(file).find(".mp4") != std::string::npos ? FourCc("avc1") : FourCc("MJPG");
    if (const char* missing = MissingWriterCode(fourcc)) {
      std::cout << "[ SKIPPED  ] " << file << ": " << missing << "\n";
      continue;
    }
    ASSERT_TRUE(
        writer->OpenWriter(writer.get(), path.c_str(), fourcc, 25.0, kSize.width, kSize.height, true));
    for (int i = 0; i < 20; ++i) WritePatternFrame(*writer, i);
    writer.Release();  // no CloseWriter

    Processor reader;
    EXPECT_EQ(ReadIndicesWithLibrary(*reader, path), Sequence(20));
  }
}

TEST_F(Writer, OpeningAgainCompletesTheFirstFileAndStartsTheSecond) {
  std::string first = dir_.File("first.avi"), second = dir_.File("second.avi");
  ASSERT_TRUE(p_->OpenWriter(p_.get(), first.c_str(), FourCc("MJPG"), 25.0, kSize.width, kSize.height, true));
  for (int i = 0; i < 5; ++i) WritePatternFrame(*p_, i);
  // The first writer is still open here and is not closed by hand, so this call has to finish
  // first.avi before it starts the second file.
  ASSERT_TRUE(
      p_->OpenWriter(p_.get(), second.c_str(), FourCc("MJPG"), 25.0, kSize.width, kSize.height, true));
  for (int i = 0; i < 7; ++i) WritePatternFrame(*p_, 50 + i);
  p_->CloseWriter(p_.get());
  p_->CloseWriter(p_.get());  // a second close does nothing

  Processor reader;
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, first), Sequence(5));
  // Indices 50 to 56. The separate range would reveal a frame that landed in the wrong file.
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, second), Sequence(7, 50));
}

TEST_F(Writer, UnwritablePathOrUnknownCodeGivesFalseAndAClosedWriter) {
  struct Refused {
    const char* name;
    std::string path;
    int32_t fourcc;
  };
  const Refused cases[] = {
      {"directory does not exist", dir_.File("missing/out.avi"), FourCc("MJPG")},
      {"path is a directory", dir_.path(), FourCc("MJPG")},
      {"unknown code in .avi", dir_.File("zzzz.avi"), FourCc("ZZZZ")},
      {"unknown code in .mkv", dir_.File("zzzz.mkv"), FourCc("ZZZZ")},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    // A file being recorded is completed by the failed open that replaces it.
    std::string before = dir_.File("before.avi");
    // Each case records the same file anew, so the three frames found at the end come from this
    // round.
    ASSERT_TRUE(
        p_->OpenWriter(p_.get(), before.c_str(), FourCc("MJPG"), 25.0, kSize.width, kSize.height, true));
    for (int i = 0; i < 3; ++i) WritePatternFrame(*p_, i);

    // The failed open still ends the recording in progress and leaves no writer behind.
    EXPECT_FALSE(p_->OpenWriter(p_.get(), c.path.c_str(), c.fourcc, 25.0, kSize.width, kSize.height, true));
    // If the old writer were still open, this frame would appear as a fourth one in before.avi.
    WritePatternFrame(*p_, 9);  // goes nowhere

    Processor reader;
    EXPECT_EQ(ReadIndicesWithLibrary(*reader, before), Sequence(3));
  }
  // Refusing the code must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("zzzz.avi")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("zzzz.mkv")));
}

TEST_F(Writer, WriteImageLeavesTheHostRecordAndPixelsUntouched) {
  std::string path = dir_.File("out.avi");
  ASSERT_TRUE(p_->OpenWriter(p_.get(), path.c_str(), FourCc("MJPG"), 25.0, kSize.width, kSize.height, true));
  cv::Mat pixels = MakeIndexFrame(5, kSize);
  // clone copies the pixels. Plain assignment of a cv::Mat shares them, and the later comparison
  // would then compare the buffer with itself.
  cv::Mat pristine = pixels.clone();
  ImageInfo info = Describe(pixels);
  // A non-zero pattern, so clearing the reserved bytes would be noticed.
  std::memset(info.reserved, 0x77, sizeof info.reserved);
  info.depth = -1;  // fields the writer does not read keep their values too
  info.channels = 99;
  info.continuous = 0;
  // Taken after the odd values are set, so the comparison covers them too.
  ImageInfo before = info;

  p_->WriteImage(p_.get(), &info);
  EXPECT_TRUE(SameBytes(info, before));
  EXPECT_TRUE(SameImage(pixels, pristine));
  p_->CloseWriter(p_.get());

  Processor reader;
  // One frame with index 5. It arrives intact although depth, channels and continuous hold wrong
  // values, so the write does not depend on them.
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, path), Sequence(1, 5));
}

// Frames the writer does not take (wrong size, wrong channel count, the empty
// frame before any read) are handed over unchanged; OpenCV drops them without
// a word and the frames around them keep their order.
TEST_F(Writer, FramesThatDoNotMatchTheWriterAreDroppedQuietly) {
  // OpenCV's own MJPEG writer (the Windows build's) raises cv::Exception for a
  // frame of another size instead.
  if (const char* missing = MissingWriterCode(FourCc("avc1"))) GTEST_SKIP() << missing;
  std::string path = dir_.File("out.mp4");
  ASSERT_TRUE(p_->OpenWriter(p_.get(), path.c_str(), FourCc("avc1"), 25.0, kSize.width, kSize.height, true));
  p_->WriteFrame(p_.get());  // `frame` is still empty
  WritePatternFrame(*p_, 0);
  WritePatternFrame(*p_, 7, {320, 240});
  cv::Mat gray;
  cv::cvtColor(MakeIndexFrame(8, kSize), gray, cv::COLOR_BGR2GRAY);
  ImageInfo grayInfo = Describe(gray);
  p_->WriteImage(p_.get(), &grayInfo);
  WritePatternFrame(*p_, 1);
  p_->CloseWriter(p_.get());

  Processor reader;
  EXPECT_EQ(ReadIndicesWithLibrary(*reader, path), Sequence(2));
}

TEST_F(Writer, WritesWithoutAnOpenWriterDoNothingVisible) {
  // Closing without an open writer has to be harmless, also as the first call on a new processor.
  p_->CloseWriter(p_.get());
  p_->WriteFrame(p_.get());  // empty frame, no writer
  WritePatternFrame(*p_, 3);

  // The second half repeats the check with real frames: reads succeed and each frame is written,
  // still without a writer.
  std::string source = MakeVideo(dir_.path(), Codec::Mjpeg, 3, kSize);
  ASSERT_TRUE(p_->OpenVideo(p_.get(), source.c_str(), 1));
  ImageInfo info{};
  while (p_->ReadFrame(p_.get(), &info)) p_->WriteFrame(p_.get());
  p_->CloseWriter(p_.get());

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) files.push_back(entry.path());
  // MakeVideo puts the source in this directory, so exactly one entry is expected. A second one
  // would be a file created by the writes.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], std::filesystem::path(source));
}

}  // namespace
}  // namespace korvane_test
