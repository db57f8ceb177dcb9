// The chain of QR readers behind DetectQrCode, run with scripted readers that
// log every call: which stage runs on what, which reading wins, and where its
// corners land. Real readers only decode what their images hold, so the
// chain's own decisions (an order of stages, gates, a quiet-zone retry) are
// pinned here, call by call, rather than by what some image happens to give.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "imaging/qr/qr_readers.h"
#include "qr/qr_corpus.h"
#include "qr/qr_sheets.h"

namespace korvane_test {
namespace {

using korvane::FinderPattern;
using korvane::QrReading;

struct Call {
  std::string reader;
  cv::Size size;  // of the image the reader was handed
};

// The calls of a set of readers, which the chain makes side by side on
// OpenCV's pool too.
class CallLog {
 public:
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  std::set<std::string> Called() {
    std::set<std::string> names;
    for (const Call& call : Calls()) names.insert(call.reader);
    return names;
  }

 protected:
  void Log(const char* name, const cv::Mat& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({name, image.size()});
  }

 private:
  std::mutex mutex_;
  std::vector<Call> calls_;
};

// Readers that answer as a test scripts them (nothing by default) and log each
// call.
class Script : public CallLog {
 public:
  using Read = std::function<QrReading(const cv::Mat&)>;
  Read opencv, zxingQuick, zxingHarder, zbar;
  std::function<std::string(const std::vector<cv::Point>&)> wechatAround;
  std::function<std::string(const cv::Mat&)> wechatWhole;
  std::function<std::vector<FinderPattern>(const cv::Mat&)> finders;

  korvane::ChainReaders Readers() {
    const auto logged = [this](const char* name, Read* read) {
      return [this, name, read](const cv::Mat& image) {
        Log(name, image);
        return *read ? (*read)(image) : QrReading{};
      };
    };
    return {
        logged("opencv", &opencv),
        logged("zxingQuick", &zxingQuick),
        logged("zxingHarder", &zxingHarder),
        logged("zbar", &zbar),
        [this](const cv::Mat& gray, const std::vector<cv::Point>& candidate, int) {
          Log("wechatAround", gray);
          return wechatAround ? wechatAround(candidate) : std::string();
        },
        [this](const cv::Mat& gray, const std::vector<cv::Point>&) {
          Log("wechatWhole", gray);
          return wechatWhole ? wechatWhole(gray) : std::string();
        },
        [this](const cv::Mat& gray) {
          Log("finders", gray);
          return finders ? finders(gray) : std::vector<FinderPattern>{};
        },
    };
  }
};

const std::vector<cv::Point> kCorners = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};

QrReading Candidate(std::vector<cv::Point> corners = kCorners) { return {{}, std::move(corners)}; }
QrReading Decoded(const std::string& text) { return {text, kCorners}; }
// A code over the middle of whatever image the reader was handed, so that the
// corners must come back in the pixels of the chain's image.
QrReading DecodedInTheMiddle(const cv::Mat& g, const std::string& text) {
  const int l = g.cols / 4, t = g.rows / 4, r = 3 * g.cols / 4, b = 3 * g.rows / 4;
  return {text, {{l, t}, {r, t}, {r, b}, {l, b}}};
}
const std::vector<cv::Point> kMiddleOf640 = {{160, 120}, {480, 120}, {480, 360}, {160, 360}};

// A finder pattern of a code: at the top-left corner of kCorners' code.
std::vector<FinderPattern> OnePattern(const cv::Mat&) { return {{{115, 115}, 21}}; }
// Two patterns of a code, the top ones of kPairsCode.
std::vector<FinderPattern> TwoPatterns(const cv::Mat&) { return {{{150, 150}, 21}, {{250, 150}, 21}}; }
const std::vector<cv::Point> kPairsCode = {{125, 125}, {275, 125}, {275, 275}, {125, 275}};

struct ChainCase {
  const char* name;
  cv::Size size;
  void (*script)(Script&);
  std::string text;                // what the chain reads, empty for nothing
  std::vector<cv::Point> corners;  // with the text
  std::set<std::string> called;    // exactly these readers ran
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

const std::set<std::string> kBroad = {"zxingQuick", "opencv", "finders", "zxingHarder", "zbar"};

std::set<std::string> BroadAnd(std::initializer_list<std::string> more) {
  std::set<std::string> names = kBroad;
  names.insert(more);
  return names;
}

// A small image's margin: a tenth of its longest side and 8 px more.
constexpr int kMargin300 = 38;

const std::vector<ChainCase>& ChainCases() {
  static const std::vector<ChainCase> cases = {
      // A plain code: zxing's quick pass alone, nothing else runs.
      {"QuickPassReads",
       {640, 480},
       [](Script& s) { s.zxingQuick = [](const cv::Mat&) { return Decoded("q"); }; },
       "q",
       kCorners,
       {"zxingQuick"}},
      // Nothing anywhere, not even a finder pattern: no reason for the broad
      // stage, which costs several times the quick pass.
      {"NothingAnywhere", {640, 480}, [](Script&) {}, "", {}, {"zxingQuick", "finders"}},
      // A code that zxing's quick pass located but did not read is reason enough.
      {"QuickCandidateIsAReason",
       {640, 480},
       [](Script& s) {
         s.zxingQuick = [](const cv::Mat&) { return Candidate(); };
         s.zbar = [](const cv::Mat& g) { return DecodedInTheMiddle(g, "zbar"); };
       },
       "zbar",
       kMiddleOf640,
       kBroad},
      // Broad readings by rank: OpenCV's decode, then zxing's, then ZBar's.
      {"BroadRanksOpenCvFirst",
       {640, 480},
       [](Script& s) {
         s.finders = OnePattern;
         s.opencv = [](const cv::Mat&) { return Decoded("opencv"); };
         s.zxingHarder = [](const cv::Mat&) { return Decoded("zxing"); };
         s.zbar = [](const cv::Mat&) { return Decoded("zbar"); };
       },
       "opencv",
       kCorners,
       kBroad},
      // One finder pattern is a reason too. ZBar reads a smaller copy; its
      // corners come back in the image's pixels.
      {"BroadZbarAlone",
       {640, 480},
       [](Script& s) {
         s.finders = OnePattern;
         s.zbar = [](const cv::Mat& g) { return DecodedInTheMiddle(g, "zbar"); };
       },
       "zbar",
       kMiddleOf640,
       kBroad},
      // A located code with a finder pattern seen: WeChat around it, and the
      // text goes with the candidate's corners. The whole-image pass stays off.
      {"AroundACredibleCandidate",
       {640, 480},
       [](Script& s) {
         s.opencv = [](const cv::Mat&) { return Candidate(); };
         s.finders = OnePattern;
         s.wechatAround = [](const std::vector<cv::Point>& c) { return c == kCorners ? "around" : ""; };
         s.wechatWhole = [](const cv::Mat&) { return "whole"; };
       },
       "around",
       kCorners,
       BroadAnd({"wechatAround"})},
      // OpenCV's candidate with no finder pattern anywhere near is a false
      // one: WeChat is not asked there, only where zxing located a code.
      {"CandidateWithoutFinders",
       {640, 480},
       [](Script& s) {
         s.zxingQuick = [](const cv::Mat&) { return Candidate({{10, 20}, {90, 20}, {90, 100}, {10, 100}}); };
         s.opencv = [](const cv::Mat&) { return Candidate(); };
         s.wechatAround = [](const std::vector<cv::Point>& c) { return c == kCorners ? "false" : ""; };
         s.wechatWhole = [](const cv::Mat&) { return "whole"; };
       },
       "whole",
       {{10, 20}, {90, 20}, {90, 100}, {10, 100}},  // where zxing located it
       BroadAnd({"wechatAround", "wechatWhole"})},
      // A pattern elsewhere on the frame backs no candidate.
      {"CandidateAwayFromThePattern",
       {640, 480},
       [](Script& s) {
         s.opencv = [](const cv::Mat&) { return Candidate(); };
         s.finders = [](const cv::Mat& g) {
           return g.cols == 640 ? std::vector<FinderPattern>{{{560, 400}, 21}} : std::vector<FinderPattern>{};
         };
         s.wechatAround = [](const std::vector<cv::Point>&) { return "false"; };
       },
       "",
       {},
       kBroad},
      // Nor does a pattern beside the candidate, in the area round it but at
      // none of its corners: lettering that the detector takes for a code,
      // with a doodle of rings beside it.
      {"CandidateBesideThePattern",
       {640, 480},
       [](Script& s) {
         s.opencv = [](const cv::Mat&) { return Candidate(); };
         s.finders = [](const cv::Mat& g) {
           return g.cols == 640 ? std::vector<FinderPattern>{{{150, 215}, 21}} : std::vector<FinderPattern>{};
         };
         s.wechatAround = [](const std::vector<cv::Point>&) { return "false"; };
       },
       "",
       {},
       kBroad},
      // A pattern that shows only at the candidate's own scale, on the area
      // round it (from (75, 75) here), backs it where it lies at a corner.
      {"CandidateBackedAtItsOwnScale",
       {300, 300},
       [](Script& s) {
         s.opencv = [](const cv::Mat&) { return Candidate(); };
         s.finders = [](const cv::Mat& g) {
           return g.cols == 151 ? std::vector<FinderPattern>{{{40, 40}, 21}} : std::vector<FinderPattern>{};
         };
         s.wechatAround = [](const std::vector<cv::Point>& c) { return c == kCorners ? "around" : ""; };
       },
       "around",
       kCorners,
       BroadAnd({"wechatAround"})},
      // zxing's quick pass located what its harder passes did not: the WeChat
      // decoder reads around that.
      {"QuickCandidate",
       {640, 480},
       [](Script& s) {
         s.zxingQuick = [](const cv::Mat&) { return Candidate({{10, 20}, {90, 20}, {90, 100}, {10, 100}}); };
         s.wechatAround = [](const std::vector<cv::Point>& c) {
           return c[0] == cv::Point(10, 20) ? "quick" : "";
         };
       },
       "quick",
       {{10, 20}, {90, 20}, {90, 100}, {10, 100}},
       BroadAnd({"wechatAround"})},
      // Two finder patterns and nothing read: the whole-image stage. That
      // decoder reports no corners; the detector looks again for its code on
      // a copy of another size, the corners coming back in the image's pixels.
      {"EvidenceOfACode",
       {640, 480},
       [](Script& s) {
         s.finders = TwoPatterns;
         s.opencv = [](const cv::Mat& g) { return g.cols == 400 ? DecodedInTheMiddle(g, "") : QrReading{}; };
         s.wechatWhole = [](const cv::Mat&) { return "whole"; };
       },
       "whole",
       kMiddleOf640,
       BroadAnd({"wechatWhole", "zbar"})},
      // A text whose code nothing locates would go out without corners: none.
      {"WholeReadNowhereLocated",
       {640, 480},
       [](Script& s) {
         s.finders = TwoPatterns;
         s.wechatWhole = [](const cv::Mat&) { return "whole"; };
       },
       "",
       {},
       BroadAnd({"wechatWhole", "zbar"})},
      // In a large photo the whole-image decoder's copy may blur a small code:
      // WeChat reads around the finder pair at full resolution, and the
      // detector locates the code in that area.
      {"AroundAFinderPair",
       {1280, 720},
       [](Script& s) {
         s.finders = TwoPatterns;
         s.wechatAround = [](const std::vector<cv::Point>& c) {
           return c == std::vector<cv::Point>{{129, 79}, {271, 79}, {271, 221}, {129, 221}} ? "pair" : "";
         };
         // In the pixels of the area round the pair, from (50, 0).
         s.opencv = [](const cv::Mat& g) {
           return g.size() == cv::Size(300, 300) ? Candidate({{75, 125}, {225, 125}, {225, 275}, {75, 275}})
                                                 : QrReading{};
         };
       },
       "pair",
       kPairsCode,
       BroadAnd({"wechatWhole", "zbar", "wechatAround"})},
      // One pattern alone is no evidence.
      {"OnePatternIsNoEvidence",
       {640, 480},
       [](Script& s) {
         s.finders = OnePattern;
         s.wechatWhole = [](const cv::Mat&) { return "whole"; };
       },
       "",
       {},
       kBroad},
      // A small image cut at the code: read inside a white margin, corners
      // handed back in the image's own pixels.
      {"SmallImageInAMargin",
       {300, 300},
       [](Script& s) {
         s.finders = OnePattern;
         s.zxingHarder = [](const cv::Mat& g) {
           if (g.cols != 300 + 2 * kMargin300) return QrReading{};
           return QrReading{"framed",
                            {{kMargin300 + 5, kMargin300 + 6},
                             {kMargin300 + 250, kMargin300 + 6},
                             {kMargin300 + 250, kMargin300 + 251},
                             {kMargin300 + 5, kMargin300 + 251}}};
         };
       },
       "framed",
       {{5, 6}, {250, 6}, {250, 251}, {5, 251}},
       kBroad},
      // A small picture is reason enough for the broad readers, which cost
      // little at that size; not for the whole-image decoder.
      {"SmallImageIsAReason", {300, 300}, [](Script&) {}, "", {}, kBroad},
      // A faint one whose patterns show only stretched to the full range of
      // gray: the whole-image decoder reads the stretched copy.
      {"FaintSmallImage",
       {300, 300},
       [](Script& s) {
         const auto stretched = [](const cv::Mat& g) {
           double low = 0, high = 0;
           cv::minMaxLoc(g, &low, &high);
           return high - low > 200;
         };
         s.finders = [stretched](const cv::Mat& g) {
           return stretched(g) ? TwoPatterns(g) : std::vector<FinderPattern>{};
         };
         s.wechatWhole = [stretched](const cv::Mat& g) { return stretched(g) ? "faint" : ""; };
         // The detector locates its code on that copy too.
         s.opencv = [stretched](const cv::Mat& g) {
           return stretched(g) ? Candidate(kPairsCode) : QrReading{};
         };
       },
       "faint",
       kPairsCode,
       BroadAnd({"wechatWhole"})},
      // A large one is not: its readers see it as it is.
      {"LargeImageWithoutMargin",
       {1280, 720},
       [](Script& s) {
         s.finders = OnePattern;
         s.zxingHarder = [](const cv::Mat& g) { return g.cols > 1280 ? Decoded("framed") : QrReading{}; };
         s.zbar = [](const cv::Mat& g) { return g.cols > 1280 ? Decoded("framed") : QrReading{}; };
       },
       "",
       {},
       kBroad},
  };
  return cases;
}

class Chain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chain, RunsItsStagesInOrder) {
  const ChainCase& c = GetParam();
  Script script;
  c.script(script);
  // A faint gradient: 100 to 119 from left to right.
  cv::Mat image(c.size, CV_8UC1);
  for (int x = 0; x < image.cols; ++x) image.col(x).setTo(100 + 20 * x / image.cols);
  const QrReading reading = korvane::ReadQrCode(image, script.Readers());
  EXPECT_EQ(reading.text, c.text);
  if (!c.text.empty()) {
    // A text goes out with its code's four corners.
    EXPECT_EQ(reading.corners.size(), 4u);
    EXPECT_EQ(reading.corners, c.corners);
  }
  EXPECT_EQ(script.Called(), c.called);
  for (const Call& call : script.Calls()) {
    // Only the margin retry hands a reader more than the image.
    if (call.size.width > c.size.width) {
      EXPECT_LE(std::max(c.size.width, c.size.height), 480) << call.reader;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Chain, ::testing::ValuesIn(ChainCases()),
                         [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// What a reader raises reaches the caller, from a stage run side by side too.
TEST(ChainFailure, ReaderExceptionsPassOut) {
  for (const char* failing : {"zxingQuick", "opencv", "zxingHarder", "zbar"}) {
    Script script;
    script.finders = OnePattern;
    const Script::Read raise = [](const cv::Mat&) -> QrReading { throw std::runtime_error("reader failed"); };
    const std::string name = failing;
    (name == "zxingQuick" ? script.zxingQuick
     : name == "opencv"   ? script.opencv
     : name == "zbar"     ? script.zbar
                          : script.zxingHarder) = raise;
    const cv::Mat image(480, 640, CV_8UC1, cv::Scalar(200));
    EXPECT_THROW(korvane::ReadQrCode(image, script.Readers()), std::runtime_error) << failing;
  }
}

// The library's own readers, every call logged with the size of its image.
class CountedReaders : public CallLog {
 public:
  korvane::ChainReaders Readers() {
    const korvane::ChainReaders& real = korvane::BuiltInReaders();
    return {
        [this, real](const cv::Mat& g) { return Log("opencv", g), real.opencv(g); },
        [this, real](const cv::Mat& g) { return Log("zxingQuick", g), real.zxingQuick(g); },
        [this, real](const cv::Mat& g) { return Log("zxingHarder", g), real.zxingHarder(g); },
        [this, real](const cv::Mat& g) { return Log("zbar", g), real.zbar(g); },
        [this, real](const cv::Mat& g, const std::vector<cv::Point>& c, int side) {
          return Log("wechatAround", g), real.wechatAround(g, c, side);
        },
        [this, real](const cv::Mat& g, const std::vector<cv::Point>& c) {
          return Log("wechatWhole", g), real.wechatWhole(g, c);
        },
        [this, real](const cv::Mat& g) { return Log("finders", g), real.finders(g); },
    };
  }
};

struct SheetCase {
  const char* name;
  cv::Mat (*make)();
  std::string text;  // "label" for any label of the sheet, empty for none
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class Sheet : public ::testing::TestWithParam<SheetCase> {};

// On a sheet of codes or a grid of finder squares, readers that look at the
// whole image grow with the cube of the patterns (zxing: 13 s for 1,024
// squares). The chain reads a few codes' areas there, and a code among them.
TEST_P(Sheet, IsReadInBoundedWork) {
  if (!KORVANE_HAVE_ZXING) GTEST_SKIP() << "reading a sheet needs zxing-cpp";
  const SheetCase& c = GetParam();
  const cv::Mat image = c.make();
  CountedReaders counted;
  const QrReading reading = korvane::ReadQrCode(image, counted.Readers());
  if (std::string(c.text) == "label") {
    EXPECT_EQ(reading.text.rfind("label ", 0), 0u) << reading.text;
    EXPECT_EQ(reading.corners.size(), 4u);
  } else {
    EXPECT_EQ(reading.text, c.text);
  }
  const std::vector<Call> calls = counted.Calls();
  EXPECT_LE(calls.size(), 4u);
  for (const Call& call : calls) {
    EXPECT_EQ(call.reader, "zxingQuick");
    EXPECT_LE(call.size.area(), image.size().area() / 16) << call.size;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, Sheet,
                         ::testing::Values(SheetCase{"Labels144", [] { return LabelSheet(144); }, "label"},
                                           SheetCase{"FinderSquares576", [] { return FinderGrid(576); }, ""},
                                           SheetCase{"OneCodeAmong576Squares",
                                                     [] { return GridWithOneCode(576, "the one code"); },
                                                     "the one code"}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

// Code-free frames with the library's readers: which stages ran, by the
// readers called. Where nothing hints at a code, the broad readers and the
// WeChat decoder cost several times the quick pass on every video frame.
struct CodeFreeCase {
  const char* name;
  cv::Mat (*make)();
  std::set<std::string> called;
};

void PrintTo(const CodeFreeCase& c, std::ostream* os) { *os << c.name; }

class CodeFreeStages : public ::testing::TestWithParam<CodeFreeCase> {};

TEST_P(CodeFreeStages, RunOnlyWhatTheFrameHintsAt) {
  const cv::Mat frame = GetParam().make();
  CountedReaders counted;
  EXPECT_EQ(korvane::ReadQrCode(frame, counted.Readers()).text, "");
  EXPECT_EQ(counted.Called(), GetParam().called);
}

// Printed lettering with one doodle of nested rings beside it, as on a snack
// bag: OpenCV's detector locates a false candidate over the letters, and the
// doodle is a single finder-like pattern next to that candidate, at none of
// its corners (the letters and the doodle's place are chosen so).
const cv::Point kDoodle(640, 345);

cv::Mat LetteringWithADoodle() {
  cv::Mat frame(720, 1280, CV_8UC3, cv::Scalar::all(170));
  const char* lines[] = {"FRESH ROASTED EVERY MORNING", "IN SMALL BATCHES SINCE 1952,",
                         "PACKED BY HAND AND SHIPPED",  "THE SAME DAY. STORE IN A COOL,",
                         "DRY PLACE AND ENJOY WITHIN",  "SIX WEEKS OF OPENING. THANKS!"};
  for (int i = 0; i < 6; ++i)
    cv::putText(frame, lines[i], cv::Point(300, 50 + 46 * i), cv::FONT_HERSHEY_SIMPLEX, 1.0,
                cv::Scalar::all(20), 3, cv::LINE_AA);
  cv::circle(frame, kDoodle, 30, cv::Scalar::all(170), cv::FILLED);
  cv::circle(frame, kDoodle, 20, cv::Scalar::all(20), 6, cv::LINE_AA);
  cv::circle(frame, kDoodle, 7, cv::Scalar::all(20), cv::FILLED, cv::LINE_AA);
  return frame;
}

// What the fixture above stands on, so that it cannot pass by showing less:
// the detector's candidate on the chain's 800 px copy, and one pattern, the
// doodle, in the area round the candidate but outside it.
TEST(CodeFreeFixture, LetteringGivesAFalseCandidateBesideThePattern) {
  cv::Mat gray;
  cv::cvtColor(LetteringWithADoodle(), gray, cv::COLOR_BGR2GRAY);
  const QrReading candidate = korvane::ReadWithOpenCv(korvane::ScaledCopy(gray, 800.0 / 1280));
  ASSERT_EQ(candidate.corners.size(), 4u) << "OpenCV's detector no longer locates a candidate here";
  EXPECT_EQ(candidate.text, "");
  const std::vector<FinderPattern> patterns = korvane::FindFinderPatterns(gray);
  ASSERT_EQ(patterns.size(), 1u);
  EXPECT_LT(cv::norm(patterns[0].centre - cv::Point2f(kDoodle)), 3);
  std::vector<cv::Point> quad;
  for (const cv::Point& corner : candidate.corners) quad.push_back(corner * 1.6);
  EXPECT_LT(cv::pointPolygonTest(quad, patterns[0].centre, true), -20);
  const cv::Rect box = cv::boundingRect(quad);
  EXPECT_LT(cv::norm(patterns[0].centre - (cv::Point2f(box.tl()) + cv::Point2f(box.br())) * 0.5f),
            std::max(box.width, box.height));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CodeFreeStages,
    ::testing::Values(CodeFreeCase{"Plain", [] { return PlainFrame(); }, {"zxingQuick", "finders"}},
                      CodeFreeCase{"Cluttered", [] { return ClutteredFrame(); }, {"zxingQuick", "finders"}},
                      CodeFreeCase{"ClutteredLarge",
                                   [] {
                                     cv::Mat large;
                                     cv::resize(ClutteredFrame(9), large, cv::Size(1280, 720));
                                     return large;
                                   },
                                   {"zxingQuick", "finders"}},
                      // One finder-like square: reason for the broad readers,
                      // no evidence for the WeChat decoder.
                      CodeFreeCase{"OneSquare",
                                   [] {
                                     cv::Mat frame = PlainFrame();
                                     Bgr(FinderSquare(6)).copyTo(frame(cv::Rect(300, 200, 54, 54)));
                                     return frame;
                                   },
                                   kBroad},
                      // A pattern beside a false candidate backs it not: the
                      // WeChat decoder, 40 ms around it and 130 ms on the
                      // whole frame, stays off.
                      CodeFreeCase{"PatternBesideAFalseCandidate", LetteringWithADoodle, kBroad}),
    [](const ::testing::TestParamInfo<CodeFreeCase>& info) { return info.param.name; });

// Two patterns of about the same size are the evidence; one alone, two of
// clearly different sizes, or one seen twice, are not.
TEST(FinderPair, NeedsTwoPatternsOfAboutOneSize) {
  const FinderPattern a{{100, 100}, 21}, alike{{300, 100}, 25}, larger{{300, 300}, 40};
  // The same pattern seen twice, its light surround making rings a module wider.
  const FinderPattern again{{101, 100}, 27};
  const struct {
    std::vector<FinderPattern> patterns;
    bool pair;
  } cases[] = {
      {{}, false},        {{a}, false}, {{a, alike}, true}, {{a, larger}, false}, {{larger, a, alike}, true},
      {{a, again}, false}};
  for (const auto& c : cases) EXPECT_EQ(korvane::HoldsFinderPair(c.patterns), c.pair) << c.patterns.size();
}

// The corners worked out from a code's three finder patterns are the code's
// own, in cv::QRCodeDetector's order, whichever way the code is turned.
TEST(FinderCorners, FollowTheCodesTurn) {
  const cv::Mat symbol = EncodeWithOpenCv("finder corners");
  for (const double angle : {0.0, 90.0, 180.0, 270.0, 30.0, -60.0}) {
    const Rendering r{"turned", 6, angle, 0, 0, 0, 0, 255, false};
    std::vector<cv::Point2f> expected;
    cv::Mat gray;
    cv::cvtColor(Render(symbol, r, 9, &expected), gray, cv::COLOR_BGR2GRAY);
    const std::vector<FinderPattern> patterns = korvane::FindFinderPatterns(gray);
    ASSERT_EQ(patterns.size(), 3u) << angle;
    const std::vector<cv::Point> corners = korvane::CornersFromFinders(patterns);
    ASSERT_EQ(corners.size(), 4u) << angle;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(corners[i].x, expected[i].x, 2 * r.modulePx) << angle << " corner " << i;
      EXPECT_NEAR(corners[i].y, expected[i].y, 2 * r.modulePx) << angle << " corner " << i;
    }
  }
}

}  // namespace
}  // namespace korvane_test
