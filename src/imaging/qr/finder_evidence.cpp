// Cheap evidence that an image holds a QR code: its finder patterns, the
// nested dark square, light ring and dark ring at three of its corners, found
// as contours nested three deep on a small binarised copy.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "qr_readers.h"

namespace korvane {

namespace {

// Longest side of the copy that is searched: finder patterns of codes that the
// whole-frame decoder can read are still several pixels wide there.
constexpr int kEvidenceSide = 640;
// The adaptive threshold's window and offset, tuned on photos with codes and
// code-free camera frames: narrower windows lose glared codes, wider ones
// blurred ones.
constexpr int kThresholdBlock = 21;
constexpr double kThresholdOffset = 8;
// Smallest outer area, in pixels of the copy, of a pattern worth counting.
constexpr double kMinOuterArea = 36;

struct Square {
  double area;
  cv::Point2f centre;
};

Square SquareOf(const std::vector<cv::Point>& contour) {
  const cv::Moments m = cv::moments(contour);
  const double area = m.m00;
  if (area <= 0) return {0, {}};
  return {area, cv::Point2f(static_cast<float>(m.m10 / area), static_cast<float>(m.m01 / area))};
}

// The outer ring, the ring's hole and the centre square have areas of 49, 25
// and 9 modules; perspective and blur move them, and some generators draw the
// centre smaller (2 modules: 49/4 and 25/4), so the bounds are wide. Narrower
// ones lost two phone-screen photos; these let a pattern show on 25 of 300
// code-free camera frames (qr_bench CameraClip, pattern_frames). The
// three share a centre and the outer one is a filled, convex-looking shape.
bool IsFinderPattern(const std::vector<cv::Point>& outer, const std::vector<cv::Point>& hole,
                     const std::vector<cv::Point>& centre) {
  const Square o = SquareOf(outer), h = SquareOf(hole), c = SquareOf(centre);
  if (o.area < kMinOuterArea || h.area <= 0 || c.area <= 0) return false;
  const double outerToCentre = o.area / c.area, holeToCentre = h.area / c.area;
  if (outerToCentre < 2.5 || outerToCentre > 16 || holeToCentre < 1.3 || holeToCentre > 13) return false;
  const double side = std::sqrt(o.area);
  if (cv::norm(o.centre - c.centre) > 0.2 * side || cv::norm(h.centre - c.centre) > 0.2 * side) return false;
  const cv::RotatedRect box = cv::minAreaRect(outer);
  const double boxArea = static_cast<double>(box.size.area());
  const double aspect =
      std::max(box.size.width, box.size.height) / std::max(1.0f, std::min(box.size.width, box.size.height));
  return boxArea > 0 && o.area / boxArea > 0.7 && aspect < 2.5;
}

// The patterns on `gray` scaled by `factor`, in pixels of `gray`.
std::vector<FinderPattern> FindAtScale(const cv::Mat& gray, double factor) {
  const cv::Mat small = factor < 1 ? ScaledCopy(gray, factor) : gray;
  cv::Mat dark;
  cv::adaptiveThreshold(small, dark, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, kThresholdBlock,
                        kThresholdOffset);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> tree;  // next, previous, first child, parent
  cv::findContours(dark, contours, tree, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
  std::vector<FinderPattern> patterns;
  for (size_t i = 0; i < contours.size(); ++i) {
    const int hole = tree[i][2];
    if (hole < 0) continue;
    const int centre = tree[hole][2];
    if (centre < 0 || !IsFinderPattern(contours[i], contours[hole], contours[centre])) continue;
    const Square outer = SquareOf(contours[i]);
    patterns.push_back({outer.centre / factor, std::sqrt(outer.area) / factor});
  }
  return patterns;
}

// The row scan's rows: every third, as zxing's own finder search scans.
constexpr int kRowStep = 3;
// Dark is this much below the mean of the pixels around, along the row.
constexpr int kRunOffset = 8;

// Runs of one colour along a line: a pattern's centre line crosses dark,
// light, dark (3 modules), light and dark runs, 1:1:3:1:1.
bool RunsLikeAFinder(const int* runs, double* module) {
  const int total = runs[0] + runs[1] + runs[2] + runs[3] + runs[4];
  if (total < 7) return false;
  const double m = total / 7.0;
  for (const int i : {0, 1, 3, 4}) {
    if (std::abs(runs[i] - m) > 0.6 * m) return false;
  }
  *module = m;
  return std::abs(runs[2] - 3 * m) <= 1.5 * m;
}

// The column through (x, y), the centre of a row's pattern, crosses the same
// runs: light from `threshold` up.
bool ColumnLikeAFinder(const cv::Mat& gray, int x, int y, int threshold, double module) {
  const auto dark = [&](int row) { return gray.at<uchar>(row, x) < threshold; };
  if (!dark(y)) return false;
  const int reach = static_cast<int>(5 * module) + 2;
  int runs[5] = {0, 0, 1, 0, 0};
  // Up from the centre, then down: centre, light ring, dark ring each way.
  for (const int step : {-1, 1}) {
    int part = 2;
    bool colour = true;
    for (int row = y + step; row >= 0 && row < gray.rows && std::abs(row - y) <= reach; row += step) {
      if (dark(row) != colour) {
        colour = !colour;
        part += step;
        if (part < 0 || part > 4) break;
      }
      ++runs[part];
    }
    // Out to the dark outer ring at least.
    if (runs[step < 0 ? 0 : 4] == 0) return false;
  }
  double columnModule = 0;
  return RunsLikeAFinder(runs, &columnModule) && columnModule < 2 * module && columnModule > module / 2;
}

}  // namespace

FinderCount CountFinderLikePatterns(const cv::Mat& gray) {
  FinderCount count;
  if (gray.empty() || gray.type() != CV_8UC1) return count;
  // Every third row as an image of its own (a view, no copy), and whether each
  // pixel is darker than the mean of the row around it.
  const cv::Mat rows((gray.rows + kRowStep - 1) / kRowStep, gray.cols, CV_8UC1, gray.data,
                     gray.step * kRowStep);
  const int half = std::max(16, std::min(gray.cols, gray.rows) / 40);
  cv::Mat threshold, dark;
  cv::blur(rows, threshold, cv::Size(2 * half + 1, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  cv::subtract(threshold, cv::Scalar(kRunOffset), threshold);
  cv::compare(rows, threshold, dark, cv::CMP_LT);
  std::vector<double> sides;
  for (int r = 0; r < rows.rows; ++r) {
    const uchar* row = dark.ptr<uchar>(r);
    int runs[5] = {0, 0, 0, 0, 0};  // the last five runs, the newest last
    int length = 0;
    for (int x = 0; x <= dark.cols; ++x) {
      if (x < dark.cols && (x == 0 || row[x] == row[x - 1])) {
        ++length;
        continue;
      }
      std::copy(runs + 1, runs + 5, runs);
      runs[4] = length;
      length = 1;
      double module = 0;
      if (row[x - 1] != 0 && RunsLikeAFinder(runs, &module)) {
        const int centre = x - runs[4] - runs[3] - runs[2] / 2 - 1;
        if (ColumnLikeAFinder(gray, centre, r * kRowStep, threshold.at<uchar>(r, centre), module)) {
          // A pattern's 3-module centre shows on about that many scanned rows.
          count.patterns += 1 / std::max(1.0, 3 * module / kRowStep);
          if (sides.size() < 4096) sides.push_back(7 * module);
        }
      }
    }
  }
  if (!sides.empty()) {
    std::nth_element(sides.begin(), sides.begin() + static_cast<long>(sides.size() / 2), sides.end());
    count.side = sides[sides.size() / 2];
  }
  return count;
}

std::vector<FinderPattern> FindFinderPatternsAt(const cv::Mat& gray, double factor) {
  return FindAtScale(gray, std::min(1.0, factor));
}

std::vector<FinderPattern> FindFinderPatterns(const cv::Mat& gray) {
  const double factor = std::min(1.0, static_cast<double>(kEvidenceSide) / std::max(gray.cols, gray.rows));
  std::vector<FinderPattern> patterns = FindAtScale(gray, factor);
  // Looks at half and a quarter of that size, where a screen's pixel grid,
  // fine texture over the code or white gaps between printed modules average
  // out and the rings close. Only a pair counts there: coarse copies of busy
  // scenes show single ring-like blobs.
  if (HoldsFinderPair(patterns)) return patterns;
  for (const double coarser : {factor / 2, factor / 4}) {
    std::vector<FinderPattern> found = FindAtScale(gray, coarser);
    if (HoldsFinderPair(found)) return found;
  }
  return patterns;
}

namespace {

// The code's corners from its top-left pattern and the two others.
std::vector<cv::Point> CodeCorners(const FinderPattern& corner, const FinderPattern& a,
                                   const FinderPattern& b) {
  const cv::Point2f topLeft = corner.centre;
  cv::Point2f right = a.centre, down = b.centre;
  // In image coordinates (y down) the top-right pattern lies clockwise of the
  // bottom-left one, seen from the top-left.
  if ((right - topLeft).cross(down - topLeft) < 0) std::swap(right, down);
  const cv::Point2f bottomRight = right + down - topLeft;
  const cv::Point2f middle = (right + down) * 0.5f;
  // Pattern centres lie 3.5 modules in from the code's corners; the module is
  // a seventh of a pattern's side.
  const double module = (corner.side + a.side + b.side) / 21.0;
  const double halfSpan = cv::norm(right - topLeft) / 2;
  const float outwards = static_cast<float>((halfSpan + 3.5 * module) / std::max(halfSpan, 1.0));
  std::vector<cv::Point> corners;
  for (const cv::Point2f& p : {topLeft, right, bottomRight, down}) {
    corners.emplace_back(cvRound(middle.x + (p.x - middle.x) * outwards),
                         cvRound(middle.y + (p.y - middle.y) * outwards));
  }
  return corners;
}

}  // namespace

bool HoldsFinderPair(const std::vector<FinderPattern>& patterns) { return FinderPair(patterns).has_value(); }

std::optional<std::pair<FinderPattern, FinderPattern>> FinderPair(
    const std::vector<FinderPattern>& patterns) {
  // One pattern alone turns up in ordinary scenes (windows, tiles, printed
  // frames) far more often than two of about the same size.
  // One pattern also shows twice where its light surround stands out of a
  // darker scene: once more as rings one module wider, round the same centre.
  // Two patterns of a code lie at least two of their sides apart.
  for (size_t i = 0; i < patterns.size(); ++i) {
    for (size_t j = i + 1; j < patterns.size(); ++j) {
      const double ratio = patterns[i].side / patterns[j].side;
      const double apart = cv::norm(patterns[i].centre - patterns[j].centre);
      if (ratio > 1 / 1.5 && ratio < 1.5 && apart > std::max(patterns[i].side, patterns[j].side))
        return std::make_pair(patterns[i], patterns[j]);
    }
  }
  return std::nullopt;
}

std::vector<cv::Point> CornersFromFinders(const std::vector<FinderPattern>& patterns) {
  // Of all triples, the one of most alike sizes whose corner comes nearest to a
  // right angle with two arms of about the same length.
  const size_t n = std::min<size_t>(patterns.size(), 12);
  double best = 0.35;
  std::vector<cv::Point> corners;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      for (size_t k = j + 1; k < n; ++k) {
        if (i == j || i == k) continue;
        const FinderPattern &corner = patterns[i], &a = patterns[j], &b = patterns[k];
        const double smallest = std::min({corner.side, a.side, b.side});
        const double largest = std::max({corner.side, a.side, b.side});
        const cv::Point2f toA = a.centre - corner.centre, toB = b.centre - corner.centre;
        const double lengthA = cv::norm(toA), lengthB = cv::norm(toB);
        if (largest > 1.5 * smallest || lengthA < 1.5 * largest || lengthB < 1.5 * largest) continue;
        if (std::max(lengthA, lengthB) > 1.5 * std::min(lengthA, lengthB)) continue;
        const double cosine = std::abs(toA.dot(toB)) / (lengthA * lengthB);
        if (cosine >= best) continue;
        best = cosine;
        corners = CodeCorners(corner, a, b);
      }
  return corners;
}

namespace {

// Partners of a corner pattern lie this many of its sides away at most (codes
// up to version 11) and at least this many (version 1: 2 sides).
constexpr double kFarthestPartner = 8;
constexpr double kNearestPartner = 1.8;

// No other pattern lies within a side of the line between `a` and `b`: two
// finder patterns of one code have modules between them, squares in a grid
// have squares.
bool NothingBetween(const std::vector<FinderPattern>& patterns, const std::vector<size_t>& near, size_t a,
                    size_t b) {
  const cv::Point2f from = patterns[a].centre, along = patterns[b].centre - from;
  const double length2 = along.dot(along);
  for (const size_t other : near) {
    if (other == a || other == b) continue;
    const cv::Point2f to = patterns[other].centre - from;
    const double t = to.dot(along) / length2;
    if (t <= 0.1 || t >= 0.9) continue;
    const double off = std::abs(to.cross(along)) / std::sqrt(length2);
    if (off < patterns[a].side) return false;
  }
  return true;
}

// The timing pattern of a code with these three finder patterns: 3 modules
// in from their centres, modules that alternate dark and light from `corner`
// towards `towards`. Patterns of neighbouring codes on a sheet make right
// angles too, with data modules where the timing pattern would be.
bool TimingBetween(const cv::Mat& gray, const FinderPattern& corner, const FinderPattern& towards,
                   const FinderPattern& other) {
  const double module = corner.side / 7;
  const cv::Point2f along = towards.centre - corner.centre, across = other.centre - corner.centre;
  // Modules between the two centres: 4 per version and 10 more.
  const int version = cvRound((cv::norm(along) / module - 10) / 4);
  if (version < 1 || version > 40) return false;
  const int modules = 4 * version + 10;
  const cv::Point2f start = corner.centre + across * static_cast<float>(3 / (cv::norm(across) / module));
  std::vector<int> values;
  for (int k = 5; k <= modules - 5; ++k) {
    const cv::Point2f p = start + along * (static_cast<float>(k) / static_cast<float>(modules));
    const int x = cvRound(p.x), y = cvRound(p.y);
    if (x < 0 || y < 0 || x >= gray.cols || y >= gray.rows) return false;
    values.push_back(gray.at<uchar>(y, x));
  }
  int sum = 0;
  for (const int v : values) sum += v;
  const int threshold = sum / static_cast<int>(values.size());
  int matches = 0;
  for (size_t k = 0; k < values.size(); ++k) matches += (values[k] < threshold) == (k % 2 == 0) ? 1 : 0;
  return matches * 5 >= static_cast<int>(values.size()) * 4;
}

}  // namespace

std::vector<std::vector<cv::Point>> CodesAmongFinders(const cv::Mat& gray,
                                                      const std::vector<FinderPattern>& patterns, size_t most,
                                                      size_t corners) {
  const cv::Size size = gray.size();
  std::vector<std::vector<cv::Point>> codes;
  if (patterns.size() < 3) return codes;
  std::vector<double> sides;
  for (const auto& p : patterns) sides.push_back(p.side);
  std::nth_element(sides.begin(), sides.begin() + static_cast<long>(sides.size() / 2), sides.end());
  const double cell = std::max(1.0, kFarthestPartner * sides[sides.size() / 2]);
  const auto cellOf = [&](const cv::Point2f& p) {
    return std::make_pair(static_cast<int>(p.x / cell), static_cast<int>(p.y / cell));
  };
  std::map<std::pair<int, int>, std::vector<size_t>> buckets;
  for (size_t i = 0; i < patterns.size(); ++i) buckets[cellOf(patterns[i].centre)].push_back(i);
  // Corners nearest the image's centre first: a code aimed at is there.
  std::vector<size_t> order(patterns.size());
  std::iota(order.begin(), order.end(), 0);
  const cv::Point2f middle(size.width / 2.0f, size.height / 2.0f);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return cv::norm(patterns[a].centre - middle) < cv::norm(patterns[b].centre - middle);
  });
  if (order.size() > corners) order.resize(corners);
  for (const size_t i : order) {
    const FinderPattern& corner = patterns[i];
    std::vector<size_t> near;
    const auto [cx, cy] = cellOf(corner.centre);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const auto found = buckets.find({cx + dx, cy + dy});
        if (found != buckets.end()) near.insert(near.end(), found->second.begin(), found->second.end());
      }
    std::vector<size_t> partners;
    for (const size_t j : near) {
      const double ratio = patterns[j].side / corner.side,
                   distance = cv::norm(patterns[j].centre - corner.centre);
      if (j == i || ratio < 1 / 1.5 || ratio > 1.5 || distance < kNearestPartner * corner.side ||
          distance > kFarthestPartner * corner.side || !NothingBetween(patterns, near, i, j))
        continue;
      partners.push_back(j);
    }
    // The pair that makes the squarest corner: a right angle, arms alike.
    double best = 0.35;
    std::pair<size_t, size_t> pair{0, 0};
    for (size_t a = 0; a < partners.size(); ++a)
      for (size_t b = a + 1; b < partners.size(); ++b) {
        const cv::Point2f toA = patterns[partners[a]].centre - corner.centre;
        const cv::Point2f toB = patterns[partners[b]].centre - corner.centre;
        const double lengthA = cv::norm(toA), lengthB = cv::norm(toB);
        const double skew = std::max(lengthA, lengthB) / std::min(lengthA, lengthB) - 1;
        const double cosine = std::abs(toA.dot(toB)) / (lengthA * lengthB);
        if (skew + cosine >= best) continue;
        const FinderPattern &pa = patterns[partners[a]], &pb = patterns[partners[b]];
        if (!TimingBetween(gray, corner, pa, pb) || !TimingBetween(gray, corner, pb, pa)) continue;
        best = skew + cosine;
        pair = {partners[a], partners[b]};
      }
    if (pair.first != pair.second)
      codes.push_back(CodeCorners(corner, patterns[pair.first], patterns[pair.second]));
    if (codes.size() >= most) break;
  }
  return codes;
}

}  // namespace korvane
