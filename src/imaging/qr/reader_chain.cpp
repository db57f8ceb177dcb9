// How DetectQrCode's readers work together, chosen by measurement on real photos,
// on made hard codes and on a code-free camera clip. Each stage runs only when
// the ones before it decoded nothing:
// 1. Quick: zxing-cpp on the gray image. It is the fastest reader and reads most
//    plain codes, so frames with a plain code cost little more than zxing alone.
//    Where it reads nothing, a search for finder patterns on a small copy:
//    cheap evidence that a code is there. Both run on the caller's thread.
// 2. Broad, only where that search saw a pattern, zxing located a code or the
//    picture is small, side by side on OpenCV's thread pool: OpenCV's detector on a copy of at most
//    800 px (it only locates, for stage 3), ZBar on every line of a small copy
//    and zxing's harder passes (smoothed, negative). Run on every frame, this
//    stage cost three times the quick pass on code-free camera frames; it runs
//    on 25 of their 300 (qr_bench CameraClip). Small images are read once more
//    inside a white margin (a quiet zone).
// 3. Around each code that the detector or zxing located, the WeChat decoder: it
//    reads blurred, glared and damaged codes the others miss, in a few ms there.
//    The detector's candidates also turn up on code-free frames, so one counts
//    only where finder patterns back it.
// 4. Where there is evidence of a code that nobody read (two finder patterns,
//    on a faint small picture also on a stretched copy, or a candidate), ZBar
//    on a larger copy and the WeChat decoder on the whole image, at most
//    960 px, and at half that size. WeChat reads codes that no one else even
//    locates, but costs tens of ms on a frame, so frames without evidence
//    never pay it.
// Before them all, a scan along rows counts finder-like patterns as zxing's
// finder search sees them. Every whole-image reader's cost grows with the cube
// of that number, so on sheets of codes and images full of squares only the
// areas of a few codes that the patterns outline are read (qr_bench Sheets).
// An image that the readers cannot take goes to OpenCV's detector alone, which
// raises OpenCV's own exception for it.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "qr_readers.h"
#include "text_encoding.h"

namespace korvane {

namespace {

// Longest side of the copy that OpenCV's detector looks at: its cost grows with
// the area (6.8 ms for an 800 px copy of a 1280x720 frame, 19.7 ms for the
// frame), and locating a code for the WeChat decoder needs no more.
constexpr int kDetectorSide = 800;
// ZBar on every line reads more codes than on every second line of a larger
// copy, but it is the slowest reader on video frames: the broad stage gives it
// a copy of this many pixels, so that it takes no longer than OpenCV's detector
// beside it (3.7 ms at 640x480, 7.7 ms on the full frame); the evidence stage
// a copy of at most 1024 px.
constexpr double kZbarBroadPixels = 120'000;
constexpr int kZbarSide = 1024;
// Small codes in large photos need more pixels: the evidence stage then also
// reads a copy of at most this size.
constexpr int kZbarLargeSide = 2048;
// Images larger than video frames are photos, where a small code is common and
// time matters less: the broad stage gives ZBar that copy too.
constexpr int kPhotoSide = 1920;
// Images up to this size are read once more inside a white margin, as wide as
// a tenth of their longest side: small pictures and thumbnails are often cut
// right at the code, without the quiet zone that the readers look for.
constexpr int kSmallSide = 480;
constexpr double kQuietZoneFraction = 0.1;

// What the readers other than OpenCV's can look at; OpenCV judges anything else.
bool ReadersTake(const cv::Mat& image) {
  const int channels = image.channels();
  return !image.empty() && image.depth() == CV_8U && (channels == 1 || channels == 3 || channels == 4);
}

// The readers' gray input. A one-channel image is used as it is: the readers
// only read it.
cv::Mat GrayOf(const cv::Mat& image) {
  if (image.channels() == 1) return image;
  cv::Mat gray;
  cv::cvtColor(image, gray, image.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
  return gray;
}

// Runs `read` on `gray` scaled down to at most `longestSide`, with the corners
// it reports mapped back onto `gray`.
template <typename Read>
QrReading ReadScaledDown(const cv::Mat& gray, int longestSide, Read read) {
  const int longest = std::max(gray.cols, gray.rows);
  if (longest <= longestSide) return read(gray);
  const double factor = static_cast<double>(longestSide) / longest;
  QrReading reading = read(ScaledCopy(gray, factor));
  for (auto& corner : reading.corners) {
    corner = cv::Point(cvRound(corner.x / factor), cvRound(corner.y / factor));
  }
  return reading;
}

// Runs `read` on `gray` scaled down to at most `pixels`.
template <typename Read>
QrReading ReadWithinPixels(const cv::Mat& gray, double pixels, Read read) {
  const double factor = std::sqrt(pixels / static_cast<double>(gray.total()));
  if (factor >= 1) return read(gray);
  return ReadScaledDown(gray, static_cast<int>(factor * std::max(gray.cols, gray.rows)), read);
}

// Small pictures and thumbnails: a reason to look at them with every reader,
// which costs little at their size; video frames are larger.
bool IsSmall(const cv::Mat& gray) { return std::max(gray.cols, gray.rows) <= kSmallSide; }

// Runs `read` on `gray`, and on a small image where that decodes nothing once
// more inside a white margin, with the corners it reports mapped back onto `gray`.
template <typename Read>
QrReading ReadWithQuietZone(const cv::Mat& gray, Read read) {
  QrReading reading = read(gray);
  if (!reading.text.empty() || std::max(gray.cols, gray.rows) > kSmallSide) return reading;
  const int margin = static_cast<int>(kQuietZoneFraction * std::max(gray.cols, gray.rows)) + 8;
  cv::Mat framed;
  cv::copyMakeBorder(gray, framed, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(255));
  QrReading framedReading = read(framed);
  if (framedReading.text.empty()) return reading;
  for (auto& corner : framedReading.corners) corner -= cv::Point(margin, margin);
  return framedReading;
}

// ZBar on a copy of at most `pixels`. A text that is not plain ASCII is read
// again at full size: the character sets that ZBar drops are read back from
// the symbol's modules, which a scaled-down copy may blur.
QrReading ReadWithZbarWithinPixels(const ChainReaders& readers, const cv::Mat& gray, double pixels) {
  QrReading reading = ReadWithinPixels(gray, pixels, readers.zbar);
  if (IsPlainAscii(reading.text) || gray.total() <= pixels) return reading;
  QrReading full = readers.zbar(gray);
  return full.text.empty() ? reading : full;
}
QrReading ReadWithZbarLarge(const ChainReaders& readers, const cv::Mat& gray) {
  return ReadScaledDown(gray, kZbarLargeSide, readers.zbar);
}

// Runs the tasks side by side on OpenCV's pool, or all on the caller's thread
// when the host set OpenCV to one thread. The first exception is handed back.
void RunSideBySide(const std::vector<std::function<void()>>& tasks) {
  if (tasks.empty()) return;
  std::vector<std::exception_ptr> failures(tasks.size());
  cv::parallel_for_(
      cv::Range(0, static_cast<int>(tasks.size())),
      [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
          try {
            tasks[i]();
          } catch (...) {
            failures[i] = std::current_exception();
          }
        }
      },
      static_cast<double>(tasks.size()));
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// A code's finder patterns sit at its corners: a pattern's centre lies 3.5
// modules in from two edges, a sixth of the side of the smallest code. On
// the photos and fixtures of qr_bench Reads and on the made codes of the QR
// tests, the patterns that back a candidate lie 0.09-0.16 of its side from
// one of its corners, each way; this leaves room for corners placed a module
// or two off.
constexpr double kPatternFromCorner = 0.3;

// Whether `pattern` lies near one of the corners of the candidate that
// `toUnit` maps onto the unit square.
bool AtACorner(const cv::Matx33d& toUnit, const FinderPattern& pattern) {
  const cv::Vec3d p = toUnit * cv::Vec3d(pattern.centre.x, pattern.centre.y, 1);
  if (!(std::abs(p[2]) > 1e-12)) return false;
  const double u = p[0] / p[2], v = p[1] / p[2];
  const auto near = [](double t, double end) { return std::abs(t - end) <= kPatternFromCorner; };
  return (near(u, 0) || near(u, 1)) && (near(v, 0) || near(v, 1));
}

// OpenCV's detector also locates false candidates on camera frames without a
// code (one frame in thirty on a panning clip), where the WeChat decoder then
// spends 40-100 ms even on a small area. Its candidate counts only where a
// finder pattern was seen at one of its corners, on the frame or at the
// candidate's own scale: a pattern elsewhere on the frame let a false
// candidate cost 180 ms, and so did a doodle of rings beside a candidate
// over lettering, inside the area around it but at none of its corners
// (qr_bench CameraClip with zxing-cpp 2.3). zxing locates codes by their
// finder patterns itself.
bool CredibleCandidate(const ChainReaders& readers, const cv::Mat& gray, const QrReading& opencv,
                       const std::vector<FinderPattern>& finders) {
  if (opencv.corners.size() != 4) return false;
  const cv::Rect box = cv::boundingRect(opencv.corners);
  const int margin = std::max(box.width, box.height) / 4;
  const cv::Rect area =
      cv::Rect(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin) &
      cv::Rect(0, 0, gray.cols, gray.rows);
  if (area.empty()) return false;
  // A code's outline is a convex quadrilateral, seen from any side.
  if (!cv::isContourConvex(opencv.corners) || cv::contourArea(opencv.corners) < 1) return false;
  const std::vector<cv::Point2f> quad(opencv.corners.begin(), opencv.corners.end());
  const std::vector<cv::Point2f> unit = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const cv::Matx33d toUnit(cv::getPerspectiveTransform(quad, unit));
  for (const FinderPattern& pattern : finders) {
    if (area.contains(cv::Point(cvRound(pattern.centre.x), cvRound(pattern.centre.y))) &&
        AtACorner(toUnit, pattern))
      return true;
  }
  for (FinderPattern pattern : readers.finders(gray(area))) {
    pattern.centre += cv::Point2f(area.tl());
    if (AtACorner(toUnit, pattern)) return true;
  }
  return false;
}

// Longest side of the area around a candidate that the WeChat decoder reads: a
// code that fills 800 pixels still has several pixels per module.
constexpr int kCandidateSide = 800;

// What stage 2 leaves for the later stages.
struct BroadReadings {
  QrReading opencv, zxing, zbar;
  std::vector<FinderPattern> finders;
  cv::Mat stretched;  // of a faint small picture, whose patterns show only there
};

void ReadBroadly(const ChainReaders& readers, const cv::Mat& gray, BroadReadings& r) {
  RunSideBySide({
      [&] { r.opencv = ReadScaledDown(gray, kDetectorSide, readers.opencv); },
      [&] { r.zxing = ReadWithQuietZone(gray, readers.zxingHarder); },
      [&] {
        r.zbar = ReadWithQuietZone(
            gray, [&](const cv::Mat& g) { return ReadWithZbarWithinPixels(readers, g, kZbarBroadPixels); });
        if (r.zbar.text.empty() && std::max(gray.cols, gray.rows) > kPhotoSide)
          r.zbar = ReadWithZbarLarge(readers, gray);
      },
  });
}

// Runs `work` on the caller's thread with the OpenCV calls inside it kept
// there too: OpenCV runs a parallel loop that is nested in another one in
// line. Small work then wakes no pool threads, which spin on after it: a
// plain 640x480 code cost 1.44 ms wall and 2.32 ms CPU with them, 1.42 and
// 1.42 without (qr_bench InTurns/zxing/code480). OpenCV keeps one such mark
// for the whole process, so other threads' OpenCV calls also run in line
// while this runs; the host's thread settings are left as they are.
template <typename Work>
auto InLine(Work work) {
  decltype(work()) result{};
  cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { result = work(); });
  return result;
}

// The broad readers cost several times the quick pass on a frame without a
// code; they run where a pattern or zxing's candidate hints at a code.
bool ReasonToLookBroadly(const cv::Mat& gray, const QrReading& quick,
                         const std::vector<FinderPattern>& finders) {
  return quick.corners.size() == 4 || !finders.empty() || IsSmall(gray);
}

// Sheets of codes and images full of finder-like squares: zxing's finder
// search grows with the cube of the patterns it sees (alone, 256 squares take
// 0.12 s, 1,024 13 s), so beyond this many only the areas of a few codes that
// the patterns outline are read, by zxing's quick pass. The labelled photos
// show at most 14; zxing takes 64 in 3 ms.
constexpr double kSheetPatterns = 40;
constexpr size_t kSheetCodes = 4;
constexpr size_t kSheetCorners = 32;
// Side of the patterns, in pixels of the copy they are searched on.
constexpr double kSheetPatternSide = 14;

// The patterns of a sheet, searched at a scale that gives them a side of
// about kSheetPatternSide; empty where the image is no sheet. Grain alone
// makes the row scan count up to 60 on a 640x480 frame, the patterns then
// found being the code's three (qr_reading_test Corpus, noisy).
std::vector<FinderPattern> SheetPatterns(const cv::Mat& gray) {
  const FinderCount count = CountFinderLikePatterns(gray);
  if (count.patterns <= kSheetPatterns) return {};
  std::vector<FinderPattern> patterns =
      FindFinderPatternsAt(gray, count.side > 0 ? kSheetPatternSide / count.side : 1);
  if (patterns.size() <= kSheetPatterns) patterns.clear();
  return patterns;
}

QrReading ReadSheet(const ChainReaders& readers, const cv::Mat& gray,
                    const std::vector<FinderPattern>& patterns) {
  for (const auto& corners : CodesAmongFinders(gray, patterns, kSheetCodes, kSheetCorners)) {
    // Room for the quiet zone and for corners worked out a module or two off.
    const cv::Rect box = cv::boundingRect(corners);
    const int margin = std::max(box.width, box.height) / 6 + 4;
    const cv::Rect area =
        cv::Rect(box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin) &
        cv::Rect(0, 0, gray.cols, gray.rows);
    if (area.empty()) continue;
    QrReading reading = readers.zxingQuick(gray(area));
    if (reading.text.empty()) continue;
    for (auto& corner : reading.corners) corner += area.tl();
    return reading;
  }
  return {};
}

// Stage 3: a text read here belongs to the candidate it was read around.
QrReading ReadAroundCandidates(const ChainReaders& readers, const cv::Mat& gray, BroadReadings& r) {
  for (QrReading* candidate : {&r.opencv, &r.zxing}) {
    if (candidate->corners.size() != 4) continue;
    std::string text = readers.wechatAround(gray, candidate->corners, kCandidateSide);
    if (!text.empty()) return QrReading{std::move(text), std::move(candidate->corners)};
  }
  return {};
}

// Stage 4 runs where finder patterns were seen, or where a reader located a
// code that nobody could read.
bool EvidenceOfACode(const BroadReadings& r) {
  return HoldsFinderPair(r.finders) || r.opencv.corners.size() == 4 || r.zxing.corners.size() == 4;
}

// A small picture's patterns where they show only on a copy stretched to the
// full range of gray, or on its negative: a faint thumbnail, which the
// whole-image decoder then reads as that copy.
void LookAtFaintPicture(const ChainReaders& readers, const cv::Mat& gray, BroadReadings& r) {
  if (!IsSmall(gray) || HoldsFinderPair(r.finders)) return;
  cv::Mat stretched;
  cv::normalize(gray, stretched, 0, 255, cv::NORM_MINMAX);
  for (const bool negative : {false, true}) {
    if (negative) cv::bitwise_not(stretched, stretched);
    // Stretching brings up the grain too, which smoothing puts down again.
    cv::Mat smoothed;
    cv::GaussianBlur(stretched, smoothed, cv::Size(3, 3), 0);
    std::vector<FinderPattern> patterns = readers.finders(smoothed);
    if (!HoldsFinderPair(patterns)) continue;
    r.finders = std::move(patterns);
    r.stretched = std::move(stretched);
    return;
  }
}

// The whole-image decoder, and on a faint small picture its stretched copy.
std::string ReadWhole(const ChainReaders& readers, const cv::Mat& gray, const BroadReadings& r,
                      const std::vector<cv::Point>& corners) {
  std::string text = readers.wechatWhole(gray, corners);
  if (!text.empty() || r.stretched.empty()) return text;
  return readers.wechatWhole(r.stretched, corners);
}

// Where the whole-image decoder's code lies: three finder patterns that make
// one code's corners, else the candidate a reader located, else unknown.
std::vector<cv::Point> WholeImageCorners(const BroadReadings& r) {
  std::vector<cv::Point> corners = CornersFromFinders(r.finders);
  if (corners.empty()) corners = r.zxing.corners.size() == 4 ? r.zxing.corners : r.opencv.corners;
  return corners;
}

// Longest sides of the copies on which OpenCV's detector looks again for a
// code that the whole-image decoder read where nothing had located it: that
// decoder reports no corners of its own. The broad stage looked at a copy of at
// most kDetectorSide; the detector finds some codes only at other scales (a
// glared 900x1200 photo at full size, not at 800).
constexpr int kRelocateSides[] = {kPhotoSide, kDetectorSide / 2};

// Where the whole-image decoder's code lies when no reader located it: the
// detector on copies of other sizes than the broad stage's, smoothed against
// grain, negative (that decoder also reads light modules on dark) and a faint
// small picture's stretched copy, its candidate counted only where finder
// patterns back it. Empty when none does.
// `area` is where in `gray` to look; the corners are in pixels of `gray`.
std::vector<cv::Point> LocateReadCode(const ChainReaders& readers, const cv::Mat& whole,
                                      const BroadReadings& r, const cv::Rect& area) {
  const bool all = area.size() == whole.size();
  const cv::Mat gray = whole(area);
  const cv::Mat stretched = r.stretched.empty() ? cv::Mat() : r.stretched(area);
  const int longest = std::max(gray.cols, gray.rows);
  cv::Mat smoothed, negative;
  cv::GaussianBlur(gray, smoothed, cv::Size(3, 3), 0);
  cv::bitwise_not(smoothed, negative);
  const std::vector<const cv::Mat*> images = {&gray, &smoothed, &negative, &stretched};
  for (const int side : kRelocateSides) {
    const int copySide = std::min(side, longest);
    // A smaller copy than the first only.
    if (side != kRelocateSides[0] && side >= longest) continue;
    for (const cv::Mat* image : images) {
      if (image->empty()) continue;
      // The broad stage has looked at that copy of the gray image.
      if (all && image == &gray && copySide == std::min(longest, kDetectorSide)) continue;
      QrReading located = ReadScaledDown(*image, copySide, readers.opencv);
      for (auto& corner : located.corners) corner += area.tl();
      if (CredibleCandidate(readers, image == &stretched ? r.stretched : whole, located, r.finders))
        return std::move(located.corners);
    }
  }
  return {};
}

// Around two finder patterns of one code in an image larger than the
// whole-image decoder's copy, the WeChat decoder at full resolution: a small
// code in a large photo that the copy blurs (a 180 px code in a 2016x1512
// photo, read at 1024 and 1600 px but not at 960 or 1280). The area is a
// square round the pair that holds the code whichever corners they are.
QrReading ReadAroundFinderPair(const ChainReaders& readers, const cv::Mat& gray, const BroadReadings& r) {
  const auto pair = FinderPair(r.finders);
  if (!pair || std::max(gray.cols, gray.rows) <= kWholeDecoderSide) return {};
  const cv::Point2f middle = (pair->first.centre + pair->second.centre) * 0.5f;
  const double half =
      cv::norm(pair->first.centre - pair->second.centre) / 2 + std::max(pair->first.side, pair->second.side);
  const int l = cvFloor(middle.x - half), t = cvFloor(middle.y - half);
  const int rt = cvCeil(middle.x + half), b = cvCeil(middle.y + half);
  const std::vector<cv::Point> square = {{l, t}, {rt, t}, {rt, b}, {l, b}};
  std::string text = readers.wechatAround(gray, square, kCandidateSide);
  if (text.empty()) return {};
  // The decoder reads the square grown by half its side.
  const int margin = static_cast<int>(half) + 8;
  const cv::Rect area = cv::Rect(l - margin, t - margin, rt - l + 2 * margin, b - t + 2 * margin) &
                        cv::Rect(0, 0, gray.cols, gray.rows);
  std::vector<cv::Point> corners = LocateReadCode(readers, gray, r, area);
  return corners.size() == 4 ? QrReading{std::move(text), std::move(corners)} : QrReading{};
}

// Stage 4: ZBar on a larger copy and the WeChat decoder on the whole image, side
// by side. A text comes out with the four corners of its code or not at all:
// where the decoder's code cannot be located, its text is dropped.
QrReading ReadOnEvidence(const ChainReaders& readers, const cv::Mat& gray, const BroadReadings& r) {
  QrReading zbar, wechat{{}, WholeImageCorners(r)};
  std::vector<std::function<void()>> tasks;
  // The broad stage has read images this small with ZBar already.
  if (gray.total() > kZbarBroadPixels) {
    tasks.push_back([&] {
      zbar = ReadScaledDown(gray, kZbarSide, readers.zbar);
      const int longest = std::max(gray.cols, gray.rows);
      if (zbar.text.empty() && longest > kZbarSide && longest <= kPhotoSide)
        zbar = ReadWithZbarLarge(readers, gray);
    });
  }
  tasks.push_back([&] { wechat.text = ReadWhole(readers, gray, r, wechat.corners); });
  RunSideBySide(tasks);
  if (!zbar.text.empty()) return zbar;
  if (wechat.text.empty()) return ReadAroundFinderPair(readers, gray, r);
  if (wechat.corners.size() != 4)
    wechat.corners = LocateReadCode(readers, gray, r, cv::Rect(0, 0, gray.cols, gray.rows));
  return wechat.corners.size() == 4 ? wechat : QrReading{};
}

}  // namespace

const ChainReaders& BuiltInReaders() {
  static const ChainReaders readers{ReadWithOpenCv, ReadWithZxingQuick,  ReadWithZxingHarder, ReadWithZbar,
                                    ReadWithWeChat, ReadWithWeChatWhole, FindFinderPatterns};
  return readers;
}

QrReading ReadQrCode(const cv::Mat& image, const ChainReaders& readers) {
  if (!ReadersTake(image)) {
    // OpenCV raises its own exception for what it refuses.
    return readers.opencv(image);
  }
  BroadReadings broad;
  cv::Mat gray;
  bool sheet = false;
  QrReading quick = InLine([&] {
    gray = GrayOf(image);
    const std::vector<FinderPattern> sheetPatterns = SheetPatterns(gray);
    if (!sheetPatterns.empty()) {
      sheet = true;
      return ReadSheet(readers, gray, sheetPatterns);
    }
    QrReading q = readers.zxingQuick(gray);
    if (q.text.empty()) broad.finders = readers.finders(gray);
    return q;
  });
  if (!quick.text.empty() || sheet) return quick;
  if (!ReasonToLookBroadly(gray, quick, broad.finders)) return QrReading{};
  ReadBroadly(readers, gray, broad);
  for (QrReading* reading : {&broad.opencv, &broad.zxing, &broad.zbar}) {
    if (!reading->text.empty()) return std::move(*reading);
  }
  // A candidate from the quick pass where the harder ones located nothing.
  if (broad.zxing.corners.empty()) broad.zxing = std::move(quick);
  if (!CredibleCandidate(readers, gray, broad.opencv, broad.finders)) broad.opencv.corners.clear();
  QrReading around = ReadAroundCandidates(readers, gray, broad);
  if (!around.text.empty()) return around;
  LookAtFaintPicture(readers, gray, broad);
  if (!EvidenceOfACode(broad)) return QrReading{};
  return ReadOnEvidence(readers, gray, broad);
}

}  // namespace korvane
