// The arguments of the entries that are not images: the int32 arguments that
// every value of is valid for go through at their ends as on the plain table;
// open attempts are capped; NULL records and names are refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "support/guarded_library.h"
#include "support/korvane_library.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

struct EndCase {
  const char* name;
  // Answers the entry's bool, or for ThresholdFixed the result's first pixel.
  int (*call)(const KorvaneTable&, const std::string& video);
};

int ThresholdAt(const KorvaneTable& t, int32_t level) {
  static const cv::Mat gray(2, 2, CV_8UC1, cv::Scalar::all(7));
  ImageInfo image = Describe(gray);
  t.ThresholdFixed(t.processor, &image, level);
  return image.data == nullptr ? -1 : *static_cast<const uint8_t*>(image.data);
}

TEST(GuardedArguments, Int32EndsGoThroughAsOnThePlainTable) {
  const EndCase cases[] = {
      {"ThresholdFixed level INT32_MIN",
       [](const KorvaneTable& t, const std::string&) { return ThresholdAt(t, INT32_MIN); }},
      {"ThresholdFixed level INT32_MAX",
       [](const KorvaneTable& t, const std::string&) { return ThresholdAt(t, INT32_MAX); }},
      {"SetPositionFrame INT32_MIN",
       [](const KorvaneTable& t, const std::string& video) {
         t.OpenVideo(t.processor, video.c_str(), 1);
         return int{t.SetPositionFrame(t.processor, INT32_MIN)};
       }},
      {"SetPositionFrame INT32_MAX",
       [](const KorvaneTable& t, const std::string& video) {
         t.OpenVideo(t.processor, video.c_str(), 1);
         return int{t.SetPositionFrame(t.processor, INT32_MAX)};
       }},
      {"OpenVideo attempts INT32_MIN",
       [](const KorvaneTable& t, const std::string& video) {
         return int{t.OpenVideo(t.processor, video.c_str(), INT32_MIN)};
       }},
      {"OpenCamera attempts INT32_MIN",
       [](const KorvaneTable& t, const std::string&) {
         return int{t.OpenCamera(t.processor, 0, INT32_MIN)};
       }},
      {"OpenCamera index INT32_MIN",
       [](const KorvaneTable& t, const std::string&) {
         return int{t.OpenCamera(t.processor, INT32_MIN, 1)};
       }},
  };
  TempDir dir;
  const std::string video = MakeVideo(dir.path(), Codec::Mjpeg, 3, cv::Size(64, 48));
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Processor plain;
    GuardedProcessor guarded;
    const int expected = c.call(*plain, video);
    EXPECT_EQ(c.call(*guarded, video), expected);
    const KorvaneError error = guarded.TakeError();
    EXPECT_EQ(error.kind, KORVANE_ERROR_NONE) << error.message;
  }
}

// A failed open attempt takes 35 to 100 ms and leaves about 165 kB inside
// OpenCV (bench/open_attempts_bench): more than 100 attempts in one call are
// refused before any is made, so a source that was open stays open. (101,
// not more: without the cap, the call makes every attempt.)
struct CapCase {
  const char* name;
  bool (*open)(const KorvaneTable&, const std::string& missing);
};

TEST(GuardedArguments, MoreThanAHundredAttemptsAreRefusedBeforeAnyIsMade) {
  const CapCase cases[] = {
      {"OpenVideo 101",
       [](const KorvaneTable& t, const std::string& m) { return t.OpenVideo(t.processor, m.c_str(), 101); }},
      {"OpenCamera 101",
       [](const KorvaneTable& t, const std::string&) { return t.OpenCamera(t.processor, 0, 101); }},
  };
  TempDir dir;
  const std::string video = MakeVideo(dir.path(), Codec::Mjpeg, 3, cv::Size(64, 48));
  const std::string missing = dir.File("missing.avi");
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedProcessor p;
    ASSERT_TRUE(p->OpenVideo(p.get(), video.c_str(), 1));
    EXPECT_FALSE(c.open(*p, missing));
    const KorvaneError error = p.TakeError();
    EXPECT_EQ(error.kind, KORVANE_ERROR_REFUSED);
    EXPECT_NE(std::string(error.message).find("at most 100"), std::string::npos) << error.message;
    ImageInfo frame{};
    EXPECT_TRUE(p->ReadFrame(p.get(), &frame)) << "the open source was closed";
  }
  // A hundred go through: the file opens at the first.
  GuardedProcessor p;
  EXPECT_TRUE(p->OpenVideo(p.get(), video.c_str(), 100));
  EXPECT_EQ(p.TakeError().kind, KORVANE_ERROR_NONE);
}

// NULL where the entry reads a name or a bound or writes a record: each
// refused, the refusals' texts on stderr; the exit status says whether all
// were. Run in a child, since the library would crash on them.
int CallWithNulls(const std::string& video) {
  std::string messages;
  bool refused = true;
  GuardedProcessor p;
  const auto take = [&] {
    const KorvaneError error = p.TakeError();
    refused = refused && error.kind == KORVANE_ERROR_REFUSED;
    messages += std::string(error.message) + "|";
  };
  refused = !p->OpenVideo(p.get(), nullptr, 1);
  take();
  if (!p->OpenVideo(p.get(), video.c_str(), 1)) return 2;
  p->GetVideoInfo(p.get(), nullptr);
  take();
  refused = !p->ReadFrame(p.get(), nullptr) && refused;
  take();
  // MaskInRange reads 3 bytes of each bound of a colour image.
  const uint8_t bound[3] = {1, 2, 3};
  const cv::Mat colour(4, 4, CV_8UC3, cv::Scalar::all(2));
  for (const uint8_t* lower : {static_cast<const uint8_t*>(nullptr), bound}) {
    ImageInfo image = Describe(colour);
    p->MaskInRange(p.get(), &image, lower, lower == nullptr ? bound : nullptr);
    take();
  }
  std::fprintf(stderr, "%s\n", messages.c_str());
  return refused ? 0 : 1;
}

TEST(GuardedArguments, NullNamesBoundsAndRecordsAreRefused) {
  TempDir dir;
  const std::string video = MakeVideo(dir.path(), Codec::Mjpeg, 3, cv::Size(64, 48));
  EXPECT_EXIT(std::exit(CallWithNulls(video)), ::testing::ExitedWithCode(0),
              "name is NULL.info is NULL.info is NULL.lower or upper is NULL.lower or upper is NULL.");
}

}  // namespace
}  // namespace korvane_test
