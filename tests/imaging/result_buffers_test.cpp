// Each image operation keeps its result in a buffer of its own: a result
// survives every other operation on the same processor, in either order (only
// the two thresholds share one result).
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "support/image_operations.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

bool SharesResult(KorvaneSlot a, KorvaneSlot b) {
  const auto isThreshold = [](KorvaneSlot s) {
    return s == KORVANE_SLOT_THRESHOLD_OTSU || s == KORVANE_SLOT_THRESHOLD_FIXED;
  };
  return a == b || (isThreshold(a) && isThreshold(b));
}

// Blocks of 0 and 255, different for every seed. One size and, where the
// operation takes it, one type for all, so that a result written into another
// operation's buffer lands on live pixels instead of a reallocated one.
cv::Mat BlockyInput(const ImageOperation& op, int seed) {
  const int type = op.Accepts(CV_8UC3) ? CV_8UC3 : op.acceptedTypes.front();
  cv::Mat blocks(6, 8, type);
  cv::RNG rng(static_cast<uint64_t>(seed) * 7919 + 1);
  rng.fill(blocks, cv::RNG::UNIFORM, 0, 2);
  blocks *= 255;
  cv::Mat input;
  cv::resize(blocks, input, {48, 36}, 0, 0, cv::INTER_NEAREST);
  return input;
}

struct HeldResult {
  const ImageOperation* op;
  ImageInfo description;
  cv::Mat copy;
};

void RunAllAndCheckEachEarlierResult(const std::vector<const ImageOperation*>& order) {
  Processor p;
  std::vector<cv::Mat> inputs;  // the host's pixels stay alive for the whole run
  std::vector<HeldResult> held;
  for (const ImageOperation* op : order) {
    inputs.push_back(BlockyInput(*op, static_cast<int>(op->slot)));
    ImageInfo info = Describe(inputs.back());
    op->Run(*p, &info);
    for (HeldResult& earlier : held) {
      if (SharesResult(earlier.op->slot, op->slot) || SameImage(View(earlier.description), earlier.copy))
        continue;
      ADD_FAILURE() << earlier.op->name << "'s result was changed by " << op->name;
      earlier.copy = View(earlier.description).clone();  // each change reported once
    }
    // A result that this one replaces is no longer checked.
    for (auto it = held.begin(); it != held.end();) {
      it = SharesResult(it->op->slot, op->slot) ? held.erase(it) : it + 1;
    }
    held.push_back({op, info, View(info).clone()});
  }
}

TEST(ResultBuffers, EveryResultSurvivesEveryOtherOperation) {
  std::vector<const ImageOperation*> order;
  for (const ImageOperation& op : ImageOperations()) order.push_back(&op);
  {
    SCOPED_TRACE("in slot order");
    RunAllAndCheckEachEarlierResult(order);
  }
  {
    SCOPED_TRACE("in reverse slot order");
    RunAllAndCheckEachEarlierResult({order.rbegin(), order.rend()});
  }
}

}  // namespace
}  // namespace korvane_test
