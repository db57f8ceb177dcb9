// Thousands of create, use, release cycles, each processor left holding what a
// host leaves behind: every result image filled. Release must free all of it:
// with the counting heap (normal builds) the blocks held stay level from cycle
// to cycle; under AddressSanitizer, LeakSanitizer checks the same at exit.
#include <gtest/gtest.h>

#include "operation_chain.h"

#if KORVANE_COUNTING_HEAP
#include "counting_allocator.h"
#endif

namespace korvane_test {
namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 2000;

void Cycle(const std::vector<ChainStep>& chain, const cv::Mat& scene) {
  Processor p;
  for (const ChainStep& step : chain) step.run(*p, scene);
}

TEST(Lifetime, ThousandsOfCyclesHoldNoMemory) {
  const std::vector<ChainStep> chain = ImageChain();
  const cv::Mat scene = MakeScene(1, {64, 48});
  for (int i = 0; i < kWarmUpCycles; ++i) Cycle(chain, scene);
#if KORVANE_COUNTING_HEAP
  const int64_t held = heap::LiveBlocks();
#endif
  for (int i = 0; i < kCycles; ++i) Cycle(chain, scene);
#if KORVANE_COUNTING_HEAP
  EXPECT_EQ(heap::LiveBlocks(), held) << "blocks held after " << kCycles << " more cycles";
#endif
}

}  // namespace
}  // namespace korvane_test
