// The still-image recipe of the C host guides, run as a host runs it: the
// example program reads a picture this test makes and writes a PNG back, which
// the test reads with OpenCV's own codecs.
#include <gtest/gtest.h>
#if defined(_WIN32)
#  include <process.h>
#else
#  include <spawn.h>
#  include <sys/wait.h>
#endif

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#if !defined(_WIN32)
extern char** environ;
#endif

namespace {

// Runs the example with the built library; its exit status, or -1 when it did
// not exit normally.
int RunStillImageHost(const std::string& input, const std::string& output) {
  std::vector<std::string> args = {KORVANE_STILL_IMAGE_HOST_PATH, KORVANE_LIBRARY_PATH, input, output};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
#if defined(_WIN32)
  const intptr_t status = _spawnv(_P_WAIT, argv[0], argv.data());  // waits; the exit code
  return status < 0 ? -1 : static_cast<int>(status);
#else
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

// Smooth gradients in all three channels, so that a JPEG keeps them closely.
cv::Mat ColourPicture() {
  cv::Mat picture(48, 64, CV_8UC3);
  for (int y = 0; y < picture.rows; ++y) {
    for (int x = 0; x < picture.cols; ++x) {
      picture.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<uchar>(x * 4), static_cast<uchar>(y * 5), static_cast<uchar>((x + y) * 2));
    }
  }
  return picture;
}

struct StillCase {
  const char* format;
  const char* inputName;
  int allowedDifference;  // FFmpeg's JPEG decoder and OpenCV's differ by a level or two
};

void PrintTo(const StillCase& still, std::ostream* out) { *out << still.inputName; }

class StillImageHost : public ::testing::TestWithParam<StillCase> {};

// Without FFmpeg (the Windows build) OpenCV reads and writes a picture only as
// the first of a numbered sequence: its name needs a number.
#if defined(_WIN32)
#  define KORVANE_STILL_NAME(extension) "picture1." extension
#  define KORVANE_STILL_OUTPUT "gray1.png"
#else
#  define KORVANE_STILL_NAME(extension) "picture." extension
#  define KORVANE_STILL_OUTPUT "gray.png"
#endif

TEST_P(StillImageHost, WritesTheGrayOfThePictureItRead) {
  const korvane_test::TempDir dir;
  const std::string input = dir.File(GetParam().inputName);
  const std::string output = dir.File(KORVANE_STILL_OUTPUT);
  ASSERT_TRUE(cv::imwrite(input, ColourPicture()));

  ASSERT_EQ(RunStillImageHost(input, output), 0);

  const cv::Mat written = cv::imread(output, cv::IMREAD_UNCHANGED);
  ASSERT_FALSE(written.empty());
  ASSERT_EQ(written.type(), CV_8UC1);
  cv::Mat expected;
  cv::cvtColor(cv::imread(input, cv::IMREAD_COLOR), expected, cv::COLOR_BGR2GRAY);
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_LE(cv::norm(written, expected, cv::NORM_INF), GetParam().allowedDifference);
}

INSTANTIATE_TEST_SUITE_P(Formats, StillImageHost,
                         ::testing::Values(StillCase{"Png", KORVANE_STILL_NAME("png"), 0},
                                           StillCase{"Jpeg", KORVANE_STILL_NAME("jpg"), 3}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST(StillImageHostFailures, ReportsWhatItCouldNotDo) {
  const korvane_test::TempDir dir;
  const std::string picture = dir.File("picture.png");
  ASSERT_TRUE(cv::imwrite(picture, ColourPicture()));

  EXPECT_EQ(RunStillImageHost(dir.File("missing.png"), dir.File("out.png")), 1);
  // The writer accepts a path in a missing folder; the host finds no file.
  EXPECT_EQ(RunStillImageHost(picture, dir.File("missing-folder/out.png")), 1);
}

}  // namespace
