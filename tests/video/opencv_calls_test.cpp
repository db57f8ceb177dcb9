// What the video operations ask of OpenCV, seen through the call recorder
// (support/opencv_calls): how many opens each attempt count makes, the wait
// after each frame, the order and conversion of the property queries, and the
// arguments that reach the setters and the writer. Scripted answers stand in
// for devices and backends that fail or report odd values.
#include "support/opencv_calls/opencv_calls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/korvane_library.h"
#include "support/video_fixtures.h"

namespace korvane_test {
namespace {

using opencv_calls::Answer;
using opencv_calls::Call;
using opencv_calls::Forward;
using opencv_calls::Function;
using opencv_calls::Recorder;
using opencv_calls::Return;
using opencv_calls::Throw;
using ::testing::ElementsAre;

// The expected call lists below spell out three reads and three waits by hand, so a change here
// must also change them.
constexpr int kFrames = 3;
const cv::Size kSize(64, 48);
// A non-zero fill put into host records before a call: a byte that still holds it was left alone,
// while a zero fill would hide a field the library clears.
constexpr unsigned char kHostFill = 0xA5;

// Joins the numbers of all calls in call order. The borders between calls are lost, so a result
// such as 1, 1, 1 stands for three calls only because a wait logs one number.
std::vector<double> Numbers(const std::vector<Call>& calls) {
  std::vector<double> numbers;
  for (const Call& call : calls) numbers.insert(numbers.end(), call.numbers.begin(), call.numbers.end());
  return numbers;
}

// Each test has a fresh processor and a short file of kFrames; each records
// the calls it looks at with a Recorder of its own.
class OpenCvCalls : public ::testing::Test {
 protected:
  // The clip is made before a test constructs its Recorder, so the work done here never shows in a
  // log.
  void SetUp() override { path_ = MakeVideo(dir_.path(), Codec::Mjpeg, kFrames, kSize); }

  // Members are destroyed in reverse order, so the processor goes before the directory that holds
  // its files. Keep dir_ first.
  TempDir dir_;
  std::string path_;
  Processor p_;
};

// Guards every other test here: if the library's calls stopped reaching the
// interposers, the log would stay empty and the other tests would prove nothing.
TEST_F(OpenCvCalls, EveryRecordedFunctionSeesTheLibrarysCalls) {
  Recorder recorder;
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ImageInfo image{};
  ASSERT_TRUE(p_->ReadFrame(p_.get(), &image));
  VideoInfo video{};
  p_->GetVideoInfo(p_.get(), &video);
  p_->SetFps(p_.get(), 10.0);
  recorder.Script(Function::OpenIndex, {Return(0)});
  p_->OpenCamera(p_.get(), 0, 1);
  ASSERT_TRUE(p_->OpenWriter(p_.get(), dir_.File("out.avi").c_str(), FourCc("MJPG"), 10.0, kSize.width,
                             kSize.height, true));
  p_->WriteFrame(p_.get());
  p_->CloseWriter(p_.get());
  p_->CloseCapture(p_.get());

  std::vector<Function> seen = recorder.Functions();
  EXPECT_EQ(std::set<Function>(seen.begin(), seen.end()),
            (std::set<Function>{Function::OpenName, Function::OpenIndex, Function::IsOpened,
                                Function::Release, Function::Get, Function::Set, Function::Read,
                                Function::WaitKey, Function::WriterOpen, Function::WriterIsOpened,
                                Function::WriterRelease, Function::WriterWrite}));
}

// The open calls, each followed by the question whether the source is now
// open, and nothing else: no release before an attempt.
std::vector<Function> OpenAndAsk(Function open, int attempts) {
  std::vector<Function> functions;
  for (int i = 0; i < attempts; ++i) {
    functions.push_back(open);
    functions.push_back(Function::IsOpened);
  }
  return functions;
}

// `failures` scripted failing opens come first; later opens reach OpenCV, which
// opens the file (a camera never gets that far here).
struct AttemptCase {
  const char* name;
  bool camera;
  int32_t attempts;
  // May exceed `attempts`: the camera cases script 5 failures for at most 3 attempts, so the
  // script cannot run out and let an open reach a real device.
  int failures;
  // The smaller of failures + 1 and attempts, or 0 when attempts is not positive. With 1 failure
  // and 5 attempts it is 2: the first open fails, the second succeeds, and no third may follow.
  int opens;
  bool result;
};

TEST_F(OpenCvCalls, OneOpenCallPerAttemptUntilTheSourceIsOpen) {
  const AttemptCase cases[] = {
      {"file, 0 attempts", false, 0, 0, 0, false},
      {"file, -3 attempts", false, -3, 0, 0, false},
      {"file, 1 attempt that fails", false, 1, 1, 1, false},
      {"file, 3 attempts that fail", false, 3, 3, 3, false},
      {"file, opens at the 1st of 3", false, 3, 0, 1, true},
      {"file, opens at the 2nd of 5", false, 5, 1, 2, true},
      {"file, opens at the 3rd of 3", false, 3, 2, 3, true},
      {"camera, 0 attempts", true, 0, 5, 0, false},
      {"camera, INT32_MIN attempts", true, INT32_MIN, 5, 0, false},
      {"camera, 1 attempt", true, 1, 5, 1, false},
      {"camera, 3 attempts", true, 3, 5, 3, false},
  };
  // Bytes beyond ASCII and outer spaces pass unchanged.
  std::string name = dir_.File(" caf\xc3\xa9 clip .avi ");
  std::filesystem::copy_file(path_, name);
  const int32_t index = -7;
  for (const AttemptCase& c : cases) {
    SCOPED_TRACE(c.name);
    Processor p;
    Recorder recorder;
    recorder.Script(c.camera ? Function::OpenIndex : Function::OpenName,
                    std::vector<Answer>(static_cast<size_t>(c.failures), Return(0)));
    bool opened = c.camera ? p->OpenCamera(p.get(), index, c.attempts)
                           : p->OpenVideo(p.get(), name.c_str(), c.attempts);
    EXPECT_EQ(opened, c.result);
    const Function open = c.camera ? Function::OpenIndex : Function::OpenName;
    EXPECT_EQ(recorder.Functions(), OpenAndAsk(open, c.opens));
    std::vector<Call> calls = recorder.Calls(open);
    ASSERT_EQ(calls.size(), static_cast<size_t>(c.opens));
    for (const Call& call : calls) {
      if (c.camera) {
        EXPECT_EQ(call.function, Function::OpenIndex);
        EXPECT_EQ(call.numbers, (std::vector<double>{index, cv::CAP_ANY}));
      } else {
        EXPECT_EQ(call.function, Function::OpenName);
        EXPECT_EQ(call.name, name);
        EXPECT_EQ(call.numbers, (std::vector<double>{cv::CAP_ANY}));
      }
    }
  }
}

// Whether a source, or the writer, is open is asked after the open call; what
// open itself answers decides nothing. Scripted answers make the two disagree.
struct OpenAnswerCase {
  const char* name;
  Function open;      // the open call, answering `openSays` without reaching OpenCV
  Function isOpened;  // the question after it, answering `isOpenedSays`
  bool openSays;
  bool isOpenedSays;
};

bool CallOpener(const KorvaneTable& t, Function open, const std::string& path) {
  switch (open) {
    case Function::OpenName:
      return t.OpenVideo(t.processor, path.c_str(), 2);
    case Function::OpenIndex:
      return t.OpenCamera(t.processor, 0, 2);
    default:
      return t.OpenWriter(t.processor, path.c_str(), FourCc("MJPG"), 10.0, 64, 48, true);
  }
}

TEST_F(OpenCvCalls, OpenersAnswerWhatIsOpenedReportsNotWhatOpenAnswered) {
  const OpenAnswerCase cases[] = {
      {"video: open true, not open", Function::OpenName, Function::IsOpened, true, false},
      {"video: open false, open", Function::OpenName, Function::IsOpened, false, true},
      {"camera: open true, not open", Function::OpenIndex, Function::IsOpened, true, false},
      {"camera: open false, open", Function::OpenIndex, Function::IsOpened, false, true},
      {"writer: open true, not open", Function::WriterOpen, Function::WriterIsOpened, true, false},
      {"writer: open false, open", Function::WriterOpen, Function::WriterIsOpened, false, true},
  };
  const std::string writerPath = dir_.File("out.avi");
  for (const OpenAnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Processor p;
    Recorder recorder;
    recorder.Script(c.open, {Return(c.openSays), Return(c.openSays)});
    recorder.Script(c.isOpened, {Return(c.isOpenedSays), Return(c.isOpenedSays)});
    EXPECT_EQ(CallOpener(*p, c.open, c.open == Function::WriterOpen ? writerPath : path_), c.isOpenedSays);
    // A source that reports itself open ends the attempts; the writer has one.
    const int attempts = c.isOpenedSays || c.open == Function::WriterOpen ? 1 : 2;
    std::vector<Function> expected;
    for (int i = 0; i < attempts; ++i) {
      expected.push_back(c.open);
      expected.push_back(c.isOpened);
    }
    EXPECT_EQ(recorder.Functions(), expected);
  }
}

// Closing releases only what reports itself open, and asks first.
struct CloseCase {
  const char* name;
  void (*close)(const KorvaneTable&);
  Function isOpened;
  Function release;
};

TEST_F(OpenCvCalls, ClosingReleasesOnlyWhatReportsItselfOpen) {
  const CloseCase cases[] = {
      {"CloseCapture", [](const KorvaneTable& t) { t.CloseCapture(t.processor); }, Function::IsOpened,
       Function::Release},
      {"CloseWriter", [](const KorvaneTable& t) { t.CloseWriter(t.processor); }, Function::WriterIsOpened,
       Function::WriterRelease},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    recorder.Script(c.isOpened, {Return(0), Return(1)});
    recorder.Script(c.release, {Return(0)});
    c.close(*p_);  // reports itself closed: asked, not released
    c.close(*p_);  // reports itself open: released
    EXPECT_THAT(recorder.Functions(), ElementsAre(c.isOpened, c.isOpened, c.release));
  }
  // The real states: a source and a writer that were open are released once;
  // closing them again asks and does nothing.
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ASSERT_TRUE(p_->OpenWriter(p_.get(), dir_.File("out.avi").c_str(), FourCc("MJPG"), 10.0, kSize.width,
                             kSize.height, true));
  Recorder recorder;
  for (int i = 0; i < 2; ++i) {
    p_->CloseCapture(p_.get());
    p_->CloseWriter(p_.get());
  }
  EXPECT_THAT(recorder.Functions(),
              ElementsAre(Function::IsOpened, Function::Release, Function::WriterIsOpened,
                          Function::WriterRelease, Function::IsOpened, Function::WriterIsOpened));
}

// Opening again while a source is open calls open again: nothing is released
// or closed before it, neither by the library nor by a CloseCapture of its own.
TEST_F(OpenCvCalls, OpeningAgainWhileOpenCallsOpenWithoutReleasingFirst) {
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ASSERT_TRUE(p_->OpenWriter(p_.get(), dir_.File("a.avi").c_str(), FourCc("MJPG"), 10.0, kSize.width,
                             kSize.height, true));
  Recorder recorder;
  EXPECT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 3));
  recorder.Script(Function::OpenIndex, {Return(0), Return(0)});
  recorder.Script(Function::IsOpened, {Return(0), Return(0)});
  EXPECT_FALSE(p_->OpenCamera(p_.get(), 0, 2));
  EXPECT_TRUE(p_->OpenWriter(p_.get(), dir_.File("b.avi").c_str(), FourCc("MJPG"), 10.0, kSize.width,
                             kSize.height, true));
  EXPECT_THAT(recorder.Functions(), ElementsAre(Function::OpenName, Function::IsOpened, Function::OpenIndex,
                                                Function::IsOpened, Function::OpenIndex, Function::IsOpened,
                                                Function::WriterOpen, Function::WriterIsOpened));
}

TEST_F(OpenCvCalls, WaitKeyOfOneMillisecondFollowsEachFrameReadAndNoFailedRead) {
  Recorder recorder;
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ImageInfo image{};
  for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(p_->ReadFrame(p_.get(), &image));
  EXPECT_FALSE(p_->ReadFrame(p_.get(), &image));  // end of the file
  EXPECT_THAT(recorder.Functions(), ElementsAre(Function::OpenName, Function::IsOpened, Function::Read,
                                                Function::WaitKey, Function::Read, Function::WaitKey,
                                                Function::Read, Function::WaitKey, Function::Read));
  EXPECT_THAT(Numbers(recorder.Calls(Function::WaitKey)), ElementsAre(1, 1, 1));
}

TEST_F(OpenCvCalls, AFailedReadInTheMiddleSkipsTheWaitAndAKeyCodeIsIgnored) {
  // Opened before the Recorder exists, so the log starts with the first read and holds no
  // OpenName.
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  Recorder recorder;
  // The failing answer in the middle never reaches OpenCV, so it uses up no frame of the file.
  recorder.Script(Function::Read, {Forward(), Return(0), Forward()});
  // One answer for each of the two waits expected: a key code, then -1, which waitKey gives when
  // no key was pressed. Both reads must succeed alike.
  recorder.Script(Function::WaitKey, {Return(27), Return(-1)});
  ImageInfo image{};
  EXPECT_TRUE(p_->ReadFrame(p_.get(), &image));
  EXPECT_FALSE(p_->ReadFrame(p_.get(), &image));
  EXPECT_TRUE(p_->ReadFrame(p_.get(), &image));
  EXPECT_THAT(recorder.Functions(), ElementsAre(Function::Read, Function::WaitKey, Function::Read,
                                                Function::Read, Function::WaitKey));
  // The third call returns the file's second frame, index 1: the first read took frame 0 and the
  // scripted failure took none.
  EXPECT_EQ(DecodeFrameIndex(View(image)), 1);
}

// What the source reports for width, height, frame count and fps, and what the
// record must then hold: integers truncated toward zero, saturated outside
// int32, NaN as 0; the fps as reported.
struct InfoCase {
  const char* name;
  // In query order: width, height, frame count, fps. The scripted answers are used up in sequence,
  // so this order must match the order in which GetVideoInfo asks.
  double reported[4];
  int32_t width, height, frameCount;
};

// NaN never equals itself, so plain == would fail the case that reports NaN as the fps. Infinities
// compare equal as usual.
bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST_F(OpenCvCalls, VideoInfoQueriesInOrderAndTruncatesEachValue) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The values separate conversions that look alike. -2.9 must give -2, where rounding down gives
  // -3; 2147483647.9 truncates to INT32_MAX; 4294967296.5 must saturate to INT32_MAX, where
  // keeping only the low 32 bits would give 0.
  const InfoCase cases[] = {
      {"whole numbers", {640.0, 480.0, 299.0, 29.97}, 640, 480, 299},
      {"fractions", {2.9, -2.9, 2.5, 2.9}, 2, -2, 2},
      {"just below the next integer", {0.999, -0.999, 1.5, -1.5}, 0, 0, 1},
      {"not a number", {kNaN, kNaN, kNaN, kNaN}, 0, 0, 0},
      {"far outside int32", {1e12, -1e12, kInf, 1e300}, INT32_MAX, INT32_MIN, INT32_MAX},
      {"edges of int32", {2147483647.9, -2147483648.9, -kInf, -kInf}, INT32_MAX, INT32_MIN, INT32_MIN},
      {"just outside int32",
       {2147483648.0, -2147483649.0, 4294967296.5, 0.0},
       INT32_MAX,
       INT32_MIN,
       INT32_MAX},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    // No source is open in this test. GetVideoInfo asks all the same, and the script answers all
    // four queries.
    recorder.Script(Function::Get, {Return(c.reported[0]), Return(c.reported[1]), Return(c.reported[2]),
                                    Return(c.reported[3])});
    VideoInfo info;
    std::memset(&info, kHostFill, sizeof info);
    p_->GetVideoInfo(p_.get(), &info);
    EXPECT_THAT(Numbers(recorder.Calls()), ElementsAre(cv::CAP_PROP_FRAME_WIDTH, cv::CAP_PROP_FRAME_HEIGHT,
                                                       cv::CAP_PROP_FRAME_COUNT, cv::CAP_PROP_FPS));
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.frameCount, c.frameCount);
    EXPECT_TRUE(SameDouble(info.fps, c.reported[3])) << info.fps;
    // The reserved bytes belong to the host, so the call must not clear or fill them.
    for (unsigned char byte : info.reserved) EXPECT_EQ(byte, kHostFill);
  }
}

TEST_F(OpenCvCalls, VideoInfoKeepsTheFieldsStoredBeforeAQueryThatThrows) {
  Recorder recorder;
  // The first two queries succeed and the third, for the frame count, throws. The log must then
  // hold 3 calls, since fps is never asked for.
  recorder.Script(Function::Get, {Return(640), Return(480), Throw()});
  VideoInfo info;
  std::memset(&info, kHostFill, sizeof info);
  VideoInfo untouched = info;
  // The exception passes through the table to the caller instead of being swallowed.
  EXPECT_THROW(p_->GetVideoInfo(p_.get(), &info), cv::Exception);
  EXPECT_EQ(recorder.Calls().size(), 3u);
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(info.height, 480);
  // Bytes are compared with the copy taken before the call, which shows that nothing was stored,
  // whatever number the fill pattern happens to form.
  EXPECT_EQ(std::memcmp(&info.frameCount, &untouched.frameCount, sizeof info.frameCount), 0);
  EXPECT_EQ(std::memcmp(&info.fps, &untouched.fps, sizeof info.fps), 0);
}

struct SetterCase {
  const char* name;
  // A plain function pointer. The lambdas in the cases capture nothing, so they convert to it and
  // take the processor from the table they are given.
  bool (*call)(const KorvaneTable&);
  std::vector<double> arguments;  // property, value
};

TEST_F(OpenCvCalls, SettersPassTheirPropertyAndValueAndAnswerWhatSetAnswers) {
  // Both int32 limits are exact as doubles, so the arguments can be compared with ==. A detour
  // through float would turn 2147483647 into 2147483648.
  const SetterCase cases[] = {
      {"frame 25",
       [](const KorvaneTable& t) { return t.SetPositionFrame(t.processor, 25); },
       {cv::CAP_PROP_POS_FRAMES, 25.0}},
      {"frame INT32_MAX",
       [](const KorvaneTable& t) { return t.SetPositionFrame(t.processor, INT32_MAX); },
       {cv::CAP_PROP_POS_FRAMES, 2147483647.0}},
      {"frame INT32_MIN",
       [](const KorvaneTable& t) { return t.SetPositionFrame(t.processor, INT32_MIN); },
       {cv::CAP_PROP_POS_FRAMES, -2147483648.0}},
      {"1234.5 ms",
       [](const KorvaneTable& t) { return t.SetPositionMsec(t.processor, 1234.5); },
       {cv::CAP_PROP_POS_MSEC, 1234.5}},
      {"12.5 fps",
       [](const KorvaneTable& t) { return t.SetFps(t.processor, 12.5); },
       {cv::CAP_PROP_FPS, 12.5}},
  };
  for (const SetterCase& c : cases) {
    // Both answers are needed: a setter that ignored the result of set and returned a constant
    // would pass with one of them.
    for (bool answer : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (answer ? ", set answers true" : ", set answers false"));
      Recorder recorder;
      recorder.Script(Function::Set, {Return(answer)});
      EXPECT_EQ(c.call(*p_), answer);
      EXPECT_THAT(recorder.Functions(), ElementsAre(Function::Set));
      EXPECT_EQ(Numbers(recorder.Calls()), c.arguments);
    }
  }
}

struct WriterCase {
  const char* name;
  const char* file;
  int32_t fourcc;
  double fps;
  cv::Size size;
  bool isColor;
};

TEST_F(OpenCvCalls, WriterOpensWithTheHostsArguments) {
  const WriterCase cases[] = {
      {"MJPG colour", "colour.avi", FourCc("MJPG"), 12.5, {176, 144}, true},
      {"MJPG gray", "gray.avi", FourCc("MJPG"), 29.97, {64, 48}, false},
      {"mp4v colour", "colour.mp4", FourCc("mp4v"), 25.0, {96, 64}, true},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    std::string path = dir_.File(c.file);
    EXPECT_TRUE(
        p_->OpenWriter(p_.get(), path.c_str(), c.fourcc, c.fps, c.size.width, c.size.height, c.isColor));
    EXPECT_THAT(recorder.Functions(), ElementsAre(Function::WriterOpen, Function::WriterIsOpened));
    std::vector<Call> calls = recorder.Calls(Function::WriterOpen);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, path);
    EXPECT_EQ(calls[0].numbers,
              (std::vector<double>{static_cast<double>(c.fourcc), c.fps, static_cast<double>(c.size.width),
                                   static_cast<double>(c.size.height), c.isColor ? 1.0 : 0.0}));
    p_->CloseWriter(p_.get());
  }
}

// Both writes hand over the pixels where they are: `frame` itself, or the
// host's own memory, unresized.
TEST_F(OpenCvCalls, WritesHandOverTheFrameAndTheHostsPixelsWithoutACopy) {
  ASSERT_TRUE(p_->OpenVideo(p_.get(), path_.c_str(), 1));
  ImageInfo frame{};
  ASSERT_TRUE(p_->ReadFrame(p_.get(), &frame));
  // Smaller than the 64x48 source, so a resize to the size of the source would show in the logged
  // numbers.
  cv::Mat own = MakeIndexFrame(5, {32, 24});
  ImageInfo image = Describe(own);
  Recorder recorder;
  // No writer is open. The script answers both writes, and the test looks only at what was handed
  // over.
  recorder.Script(Function::WriterWrite, {Return(0), Return(0)});
  p_->WriteFrame(p_.get());
  p_->WriteImage(p_.get(), &image);

  std::vector<Call> writes = recorder.Calls(Function::WriterWrite);
  ASSERT_EQ(writes.size(), 2u);
  // Equal pointers mean that the record filled by ReadFrame and the frame being written share one
  // buffer. Another read in between could move or overwrite it.
  EXPECT_EQ(writes[0].pixels, frame.data);
  EXPECT_EQ(writes[0].numbers, (std::vector<double>{64, 48, CV_8UC3}));
  EXPECT_EQ(writes[1].pixels, own.data);
  EXPECT_EQ(writes[1].numbers, (std::vector<double>{32, 24, CV_8UC3}));
}

}  // namespace
}  // namespace korvane_test
