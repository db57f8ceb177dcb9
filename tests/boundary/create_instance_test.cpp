// CreateInstance's answers to its arguments, and the shape of the table it fills.
#include <gtest/gtest.h>

#include <array>

#include "support/korvane_library.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

constexpr int kSlack = 5;
void* const kSentinel = reinterpret_cast<void*>(0x5a5a5a5a5a5a5a5aULL);

struct CreateCase {
  const char* name;
  bool nullTable;
  int32_t count;
  int32_t expectedResult;
  int slotsWritten;  // slots 0..slotsWritten-1 change; the rest keep the sentinel
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class CreateInstanceArguments : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateInstanceArguments, ResultAndSlotsWritten) {
  const CreateCase& c = GetParam();
  std::array<void*, KORVANE_SLOT_COUNT + kSlack> table;
  table.fill(kSentinel);

  auto create = KorvaneLibrary::Get().createInstance;
  int32_t result = create(c.nullTable ? nullptr : table.data(), c.count);
  EXPECT_EQ(result, c.expectedResult);

  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (i < c.slotsWritten) {
      EXPECT_NE(table[i], kSentinel) << "slot " << i;
      EXPECT_NE(table[i], nullptr) << "slot " << i;
    } else {
      EXPECT_EQ(table[i], kSentinel) << "slot " << i;
    }
  }
  if (c.slotsWritten > 0) {
    auto release = reinterpret_cast<KorvaneReleaseFn>(table[KORVANE_SLOT_RELEASE]);
    release(static_cast<KorvaneProcessor*>(table[KORVANE_SLOT_PROCESSOR]));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateInstanceArguments,
                         ::testing::Values(CreateCase{"NullTableAsksSize", true, 25, 25, 0},
                                           CreateCase{"NullTableZeroCount", true, 0, 25, 0},
                                           CreateCase{"ZeroCountAsksSize", false, 0, 25, 0},
                                           CreateCase{"NegativeCountAsksSize", false, -1, 25, 0},
                                           CreateCase{"MostNegativeCount", false, INT32_MIN, 25, 0},
                                           CreateCase{"CountOneTooSmall", false, 1, 0, 0},
                                           CreateCase{"Count24TooSmall", false, 24, 0, 0},
                                           CreateCase{"ExactSize", false, 25, 25, 25},
                                           CreateCase{"LargerTableKeepsTail", false, 30, 25, 25}),
                         [](const ::testing::TestParamInfo<CreateCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FunctionTable, TwoProcessorsShareTheEntriesButNotTheProcessor) {
  Processor a;
  Processor b;
  EXPECT_NE(a.get(), b.get());
  auto slotsA = reinterpret_cast<void* const*>(&*a);
  auto slotsB = reinterpret_cast<void* const*>(&*b);
  for (int i = 1; i < KORVANE_SLOT_COUNT; ++i) EXPECT_EQ(slotsA[i], slotsB[i]) << "slot " << i;

  // Releasing one leaves the other fully usable.
  a.Release();
  uint8_t pixels[4] = {0, 200, 255, 1};
  cv::Mat input(1, 4, CV_8UC1, pixels);
  ImageInfo info = Describe(input);
  b->Invert(b.get(), &info);
  EXPECT_TRUE(SameImage(View(info), 255 - input));
}

TEST(FunctionTable, EveryEntryIsDistinctAndDescribeImageHasNone) {
  Processor p;
  auto slots = reinterpret_cast<void* const*>(&*p);
  for (int i = 1; i < KORVANE_SLOT_COUNT; ++i) {
    for (int j = i + 1; j < KORVANE_SLOT_COUNT; ++j) EXPECT_NE(slots[i], slots[j]) << i << " vs " << j;
  }
  // Slot 6 reads a frame and slot 7 opens a writer: with no source open, the
  // read reports false and leaves the record alone; the writer refuses a bad path.
  ImageInfo info = FilledRecord<ImageInfo>(0x77);
  const ImageInfo before = info;
  auto readFrame = reinterpret_cast<KorvaneReadFrameFn>(slots[6]);
  EXPECT_FALSE(readFrame(p.get(), &info));
  EXPECT_TRUE(SameBytes(info, before));
  auto openWriter = reinterpret_cast<KorvaneOpenWriterFn>(slots[7]);
  EXPECT_FALSE(openWriter(p.get(), "/nonexistent-dir/x.avi", 0, 25.0, 16, 16, true));
}

TEST(FunctionTable, ArgumentsArriveWithTheirValues) {
  // ThresholdFixed's int32 level and the image pointer arrive unchanged: levels
  // at the edges of the 8-bit range decide every pixel.
  Processor p;
  uint8_t pixels[3] = {0, 100, 101};
  cv::Mat input(1, 3, CV_8UC1, pixels);
  struct LevelCase {
    int32_t level;
    std::array<uint8_t, 3> expected;
  };
  for (const LevelCase& c :
       {LevelCase{100, {0, 0, 255}}, LevelCase{-1, {255, 255, 255}}, LevelCase{INT32_MIN, {255, 255, 255}},
        LevelCase{255, {0, 0, 0}}, LevelCase{INT32_MAX, {0, 0, 0}}}) {
    ImageInfo info = Describe(input);
    p->ThresholdFixed(p.get(), &info, c.level);
    cv::Mat out = View(info);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.at<uint8_t>(0, i), c.expected[i]) << "level " << c.level;
  }
}

}  // namespace
}  // namespace korvane_test
