// CreateInstance when the processor cannot be built: the allocation of the
// processor, and each later allocation made while its members are constructed,
// is made to fail in turn. Every such call answers 0, writes nothing into the
// table and holds no memory afterwards.
#include <gtest/gtest.h>

#include <cstring>

#include "support/counting_allocator.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

TEST(CreateInstanceOutOfMemory, EachFailedAllocationLeavesTableUntouchedAndNothingHeld) {
  const KorvaneCreateInstanceFn create = KorvaneLibrary::Get().createInstance;
  // Warm up whatever the C++ runtime sets up lazily on a first creation.
  void* warm[KORVANE_SLOT_COUNT] = {};
  ASSERT_EQ(create(warm, KORVANE_SLOT_COUNT), KORVANE_SLOT_COUNT);
  reinterpret_cast<KorvaneTable*>(warm)->Release(reinterpret_cast<KorvaneProcessor*>(warm[0]));

  int failures = 0;
  for (int n = 1; n < 100; ++n) {
    void* table[KORVANE_SLOT_COUNT + 1];
    for (auto& slot : table) slot = reinterpret_cast<void*>(0x5a5a5a5a);
    void* before[KORVANE_SLOT_COUNT + 1];
    std::memcpy(before, table, sizeof table);

    const int64_t live = heap::LiveBlocks();
    heap::FailOperatorNewAfter(n);
    const int32_t result = create(table, KORVANE_SLOT_COUNT);
    heap::FailOperatorNewAfter(0);

    if (result == KORVANE_SLOT_COUNT) {
      // Creation needed fewer than n allocations: every failure point was seen.
      reinterpret_cast<KorvaneTable*>(table)->Release(reinterpret_cast<KorvaneProcessor*>(table[0]));
      EXPECT_EQ(table[KORVANE_SLOT_COUNT], before[KORVANE_SLOT_COUNT]);
      break;
    }
    ++failures;
    EXPECT_EQ(result, 0) << "allocation " << n << " failed";
    EXPECT_EQ(std::memcmp(table, before, sizeof table), 0)
        << "table written when allocation " << n << " failed";
    EXPECT_EQ(heap::LiveBlocks(), live) << "blocks held after allocation " << n << " failed";
  }
  RecordProperty("failed_creations", failures);
  EXPECT_GE(failures, 1) << "the processor's own allocation must have been made to fail";
}

}  // namespace
}  // namespace korvane_test
