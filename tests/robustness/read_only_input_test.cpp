// Host pixels on read-only pages: any write by the library faults at once.
// Covers the records whose fields disagree in a way that once made the library
// write the host's memory: MaskInRange told "four channels" over an image whose
// type has three converted the wrapped header in place, and OpenCV then reused
// the host's buffer as the destination.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/korvane_library.h"

namespace korvane_test {
namespace {

struct MaskCase {
  const char* name;
  int type;
  int32_t channels;
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyInput : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ReadOnlyInput, MaskInRangeNeverWritesTheHostsPixels) {
  const MaskCase& c = GetParam();
  const int width = 40, height = 30;
  const size_t bytes = static_cast<size_t>(width) * height * CV_ELEM_SIZE(c.type);
  GuardedBuffer pixels(bytes);
  for (size_t i = 0; i < bytes; ++i) pixels.data()[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> original(pixels.data(), pixels.data() + bytes);

  ImageInfo info{};
  info.type = c.type;
  info.channels = c.channels;
  info.width = width;
  info.height = height;
  info.data = pixels.data();
  const uint8_t lower[3] = {10, 10, 10}, upper[3] = {200, 200, 200};
  Processor p;
  pixels.Seal();
  try {
    p->MaskInRange(p.get(), &info, lower, upper);
  } catch (const cv::Exception&) {
    // Refusing the record is allowed; writing the host's pixels is not.
  }
  pixels.Unseal();
  EXPECT_EQ(std::memcmp(pixels.data(), original.data(), bytes), 0);
  if (info.data != pixels.data()) {
    EXPECT_EQ(info.type, CV_8UC1);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, ReadOnlyInput,
                         ::testing::Values(MaskCase{"FourChannels", CV_8UC4, 4},
                                           MaskCase{"FourSaidOverThree", CV_8UC3, 4},
                                           MaskCase{"FourSaidOverThree16U", CV_16UC3, 4},
                                           MaskCase{"FourSaidOverThreeFloat", CV_32FC3, 4},
                                           MaskCase{"ThreeSaidOverFour", CV_8UC4, 3},
                                           MaskCase{"OneSaidOverThree", CV_8UC3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane_test
