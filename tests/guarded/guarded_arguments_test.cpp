// The int32 arguments that every value of is valid for: their ends, INT32_MIN
// and INT32_MAX, go through the guarded table unrefused and answer as on the
// plain table (a level of INT32_MIN makes every pixel 255, and so on).
#include <gtest/gtest.h>

#include <climits>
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
      {"OpenVideo attempts INT32_MAX",
       [](const KorvaneTable& t, const std::string& video) {
         return int{t.OpenVideo(t.processor, video.c_str(), INT32_MAX)};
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

}  // namespace
}  // namespace korvane_test
