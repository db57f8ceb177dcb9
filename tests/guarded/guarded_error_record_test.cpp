// The error record of a real cv::Exception, field by field: the guarded table
// hands out the same reason, code, function, file and line that OpenCV itself
// raises for that input, with the reason alone as the message, on one line:
// OpenCV's check texts of several lines are joined, and a bare assertion is
// introduced by the name of its code.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "support/guarded_library.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

struct OpenCvRefusal {
  const char* name;
  int32_t slot;
  int type;       // of the 8x8 input
  bool noPixels;  // the host's record has a NULL data
  std::function<void(const KorvaneTable&, ImageInfo*)> callTable;
  std::function<void(const cv::Mat&)> callOpenCv;  // what the library's entry runs
  const char* message;                             // the one line made of OpenCV's err
};

const OpenCvRefusal kRefusals[] = {
    {"ThresholdOtsu of three channels", KORVANE_SLOT_THRESHOLD_OTSU, CV_8UC3, false,
     [](const KorvaneTable& t, ImageInfo* image) { t.ThresholdOtsu(t.processor, image); },
     [](const cv::Mat& m) {
       cv::Mat out;
       cv::threshold(m, out, 0.0, 255.0, cv::THRESH_OTSU | cv::THRESH_BINARY);
     },
     "THRESH_OTSU mode: 'src_type == CV_8UC1 || src_type == CV_16UC1' where 'src_type' is 16 (CV_8UC3)"},
    {"ToGray of one channel", KORVANE_SLOT_TO_GRAY, CV_8UC1, false,
     [](const KorvaneTable& t, ImageInfo* image) { t.ToGray(t.processor, image); },
     [](const cv::Mat& m) {
       cv::Mat out;
       cv::cvtColor(m, out, cv::COLOR_BGR2GRAY, 0);
     },
     "Invalid number of channels in input image: 'VScn::contains(scn)' where 'scn' is 1"},
    {"Invert of no pixels", KORVANE_SLOT_INVERT, CV_8UC1, true,
     [](const KorvaneTable& t, ImageInfo* image) { t.Invert(t.processor, image); },
     [](const cv::Mat& m) { cv::Mat(m.size(), m.type(), nullptr); },
     "Assertion failed: total() == 0 || data != NULL"},
};

cv::Exception RaisedByOpenCv(const OpenCvRefusal& c, const cv::Mat& input) {
  try {
    c.callOpenCv(input);
  } catch (const cv::Exception& e) {
    return e;
  }
  ADD_FAILURE() << c.name << ": OpenCV raised nothing";
  return cv::Exception();
}

TEST(GuardedErrorRecord, EveryFieldIsOpenCvsOwn) {
  for (const OpenCvRefusal& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const cv::Mat input(8, 8, c.type, cv::Scalar::all(7));
    const cv::Exception expected = RaisedByOpenCv(c, input);

    GuardedProcessor p;
    ImageInfo image = Describe(input);
    if (c.noPixels) image.data = nullptr;
    c.callTable(*p, &image);
    const KorvaneError error = p.TakeError();

    EXPECT_EQ(error.kind, KORVANE_ERROR_OPENCV);
    EXPECT_EQ(error.slot, c.slot);
    EXPECT_EQ(error.opencvCode, expected.code);
    EXPECT_EQ(std::string(error.message), c.message) << "from OpenCV's \"" << expected.err << '"';
    EXPECT_EQ(std::string(error.function), expected.func);
    EXPECT_EQ(std::string(error.file), expected.file);
    EXPECT_EQ(error.line, expected.line);
    // The reason comes first, not OpenCV's "OpenCV(4.x) file:line: error:" prefix.
    EXPECT_NE(std::string(error.message).rfind("OpenCV(", 0), 0u) << error.message;
    EXPECT_FALSE(expected.err.empty());
    EXPECT_GT(error.line, 0);
  }
}

// The texts stay readable until the next call on the processor, whatever
// another processor does meanwhile.
TEST(GuardedErrorRecord, TextsOutliveOtherProcessorsCalls) {
  const cv::Mat gray(8, 8, CV_8UC1, cv::Scalar::all(7));
  GuardedProcessor p;
  ImageInfo image = Describe(gray);
  p->ToGray(p.get(), &image);
  const KorvaneError error = p.TakeError();
  const std::string message = error.message, function = error.function, file = error.file;
  {
    GuardedProcessor other;
    const cv::Mat colour(8, 8, CV_8UC3);
    ImageInfo otherImage = Describe(colour);
    other->ThresholdOtsu(other.get(), &otherImage);
    other.TakeError();
  }
  EXPECT_EQ(message, error.message);
  EXPECT_EQ(function, error.function);
  EXPECT_EQ(file, error.file);
}

}  // namespace
}  // namespace korvane_test
