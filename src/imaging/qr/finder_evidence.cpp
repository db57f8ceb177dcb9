// Cheap evidence that an image holds a QR code: its finder patterns, the
// nested dark square, light ring and dark ring at three of its corners, found
// as contours nested three deep on a small binarised copy.
#include <algorithm>
#include <cmath>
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

}  // namespace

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

bool HoldsFinderPair(const std::vector<FinderPattern>& patterns) {
  // One pattern alone turns up in ordinary scenes (windows, tiles, printed
  // frames) far more often than two of about the same size.
  for (size_t i = 0; i < patterns.size(); ++i) {
    for (size_t j = i + 1; j < patterns.size(); ++j) {
      const double ratio = patterns[i].side / patterns[j].side;
      if (ratio > 1 / 1.5 && ratio < 1.5) return true;
    }
  }
  return false;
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

}  // namespace korvane
