// What the guarded table refuses of the images its entries wrap. OpenCV keeps
// only the low 12 bits of an element type, so a type outside 0 to 4095 would
// be read as another one (-1 as 512 channels of 16-bit floats, 1024 times the
// host's buffer); a NULL record cannot be read at all; and some operations
// overflow OpenCV's sizes on the longest sides and rows. All are refused
// before the library runs, with the host's record untouched. The calls that would
// read past the host's buffer run in a child process, over a buffer that ends
// at a page without access.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#  include <sys/mman.h>
#  include <sys/resource.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/guarded_library.h"
#include "support/image_operations.h"
#include "support/process_status.h"
#include "support/record_bytes.h"

namespace korvane_test {
namespace {

// Types OpenCV would mask into another one: below 0 (-1 reads as 4095, 16FC512)
// and from 4096 on (4096 + 16 reads as 8UC3).
const int32_t kInvalidTypes[] = {-1, -8, INT32_MIN, 4096, 4096 + CV_8UC3, INT32_MAX};

// Runs `body` in a child; it reports each failed expectation on stderr and
// exits 0 only when there was none.
template <typename Body>
void InChild(const ImageOperation& op, Body body) {
  EXPECT_EXIT(
      {
        std::string failures;
        body(failures);
        std::fputs(failures.c_str(), stderr);
        std::exit(failures.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << op.name;
}

TEST(GuardedImageInput, EveryImageEntryRefusesATypeOutsideOpenCvsRange) {
  for (const ImageOperation& op : ImageOperations()) {
    InChild(op, [&](std::string& failures) {
      // 8x8 pixels of three bytes: what the host holds, read-only.
      GuardedBuffer pixels(8 * 8 * 3);
      pixels.Seal();
      GuardedProcessor p;
      for (int32_t type : kInvalidTypes) {
        ImageInfo image{};
        image.type = type;
        image.width = 8;
        image.height = 8;
        image.data = pixels.data();
        const ImageInfo before = image;
        std::fprintf(stderr, "%s, type %d\n", op.name, type);  // names the call that crashed, if one does
        const bool answer = op.Run(*p, &image);
        const KorvaneError error = p.TakeError();
        const std::string message = error.message;
        const std::string expected = "image type " + std::to_string(type) + " is not an OpenCV element type";
        if (error.kind != KORVANE_ERROR_REFUSED || error.slot != op.slot ||
            message.find(expected) == std::string::npos || !SameBytes(image, before) ||
            (op.slot == KORVANE_SLOT_DETECT_QR_CODE && answer)) {
          failures += std::string(op.name) + " took type " + std::to_string(type) + ": kind " +
                      std::to_string(error.kind) + ", \"" + message + "\"\n";
        }
      }
    });
  }
}

TEST(GuardedImageInput, EveryImageEntryRefusesANullImage) {
  for (const ImageOperation& op : ImageOperations()) {
    InChild(op, [&](std::string& failures) {
      GuardedProcessor p;
      const bool answer = op.Run(*p, nullptr);
      const KorvaneError error = p.TakeError();
      const std::string message = error.message;
      if (error.kind != KORVANE_ERROR_REFUSED || error.slot != op.slot ||
          (op.slot == KORVANE_SLOT_DETECT_QR_CODE && answer) || message.find("NULL") == std::string::npos) {
        failures += std::string(op.name) + ": kind " + std::to_string(error.kind) + ", \"" + message + "\"\n";
      }
    });
  }
}

// The ends of the range are types: 0 (8UC1) and 4095 (16FC512, 1024 bytes a
// pixel) go through to the operations that take any element.
TEST(GuardedImageInput, TheEndsOfTheTypeRangeGoThrough) {
  const KorvaneSlot anyElement[] = {KORVANE_SLOT_FLIP_VERTICAL, KORVANE_SLOT_FLIP_HORIZONTAL,
                                    KORVANE_SLOT_INVERT};
  for (KorvaneSlot slot : anyElement) {
    for (int32_t type : {0, 4095}) {
      const ImageOperation& op = ImageOperationAt(slot);
      SCOPED_TRACE(std::string(op.name) + ", type " + std::to_string(type));
      std::vector<uint8_t> pixels(2 * 3 * CV_ELEM_SIZE(type), 0x5a);
      ImageInfo image{};
      image.type = type;
      image.width = 2;
      image.height = 3;
      image.data = pixels.data();
      GuardedProcessor p;
      op.Run(*p, &image);
      const KorvaneError error = p.TakeError();
      EXPECT_EQ(error.kind, KORVANE_ERROR_NONE) << error.message;
      EXPECT_EQ(image.type, type);
      EXPECT_EQ(image.channels, type / 8 + 1);
      EXPECT_NE(image.data, static_cast<void*>(pixels.data()));
    }
  }
}

// Sizes OpenCV's arithmetic wraps on, measured on rows and columns: for a side
// of 2147483647 LabelComponents raised "cannot create std::vector larger than
// max_size()", DetectQrCode "k < ssize*2" (cv::resize), and FlipHorizontal
// answered a row of zeros; DetectQrCode raised std::bad_array_new_length from
// 1073741823 on; Dilate and Erode "vector::_M_default_append" for rows of
// 2147483582 bytes of 8UC1 and 1073741761 pixels of 8UC2.
struct LongSide {
  KorvaneSlot slot;
  int32_t width, height;
  int type;
  bool refused;
};

TEST(GuardedImageInput, SizesOpenCvsArithmeticWrapsOnAreRefused) {
#if defined(_WIN32)
  GTEST_SKIP() << "maps gigabytes of pixels without committing them and limits the child's address space "
                  "(mmap, setrlimit), which Windows does not offer alike";
#else
  const LongSide cases[] = {
      {KORVANE_SLOT_LABEL_COMPONENTS, INT32_MAX, 1, CV_8UC1, true},
      {KORVANE_SLOT_LABEL_COMPONENTS, 1, INT32_MAX, CV_8UC1, true},
      {KORVANE_SLOT_LABEL_COMPONENTS, INT32_MAX - 1, 1, CV_8UC1, false},
      {KORVANE_SLOT_DETECT_QR_CODE, INT32_MAX, 1, CV_8UC1, true},
      {KORVANE_SLOT_DETECT_QR_CODE, 1, INT32_MAX, CV_8UC1, true},
      {KORVANE_SLOT_DETECT_QR_CODE, 1073741823, 1, CV_8UC1, true},
      {KORVANE_SLOT_DETECT_QR_CODE, 1, 1073741823, CV_8UC1, true},
      {KORVANE_SLOT_FLIP_HORIZONTAL, INT32_MAX, 1, CV_8UC1, true},
      {KORVANE_SLOT_FLIP_HORIZONTAL, 1, INT32_MAX, CV_8UC1, false},
      {KORVANE_SLOT_DILATE, 2147483582, 1, CV_8UC1, true},
      {KORVANE_SLOT_ERODE, 2147483582, 1, CV_8UC1, true},
      {KORVANE_SLOT_DILATE, 1073741761, 1, CV_8UC2, true},
      {KORVANE_SLOT_ERODE, 1, INT32_MAX, CV_8UC1, false},
      {KORVANE_SLOT_DILATE, 2147483517, 1, CV_8UC1, false},
  };
  for (const LongSide& c : cases) {
    // A size that goes through reaches OpenCV, which then fails to allocate:
    // under the sanitizers that ends the child.
    if (KORVANE_SANITIZED && !c.refused) continue;
    const ImageOperation& op = ImageOperationAt(c.slot);
    InChild(op, [&](std::string& failures) {
      // The pixels, all zero, are only mapped, never committed; and the child
      // may take 1 GB more, so that a call that does reach the library fails
      // to allocate instead of filling the machine's memory.
      const size_t bytes =
          size_t{static_cast<uint32_t>(c.width)} * static_cast<uint32_t>(c.height) * CV_ELEM_SIZE(c.type);
      void* pixels = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (pixels == MAP_FAILED) {
        failures = "mmap failed";
        return;
      }
      const rlimit limit{static_cast<rlim_t>(ProcessStatusKb("VmSize:") * 1024) + (rlim_t{1} << 30),
                         RLIM_INFINITY};
      setrlimit(RLIMIT_AS, &limit);
      GuardedProcessor p;
      ImageInfo image{};
      image.type = c.type;
      image.width = c.width;
      image.height = c.height;
      image.data = pixels;
      const ImageInfo before = image;
      op.Run(*p, &image);
      const KorvaneError error = p.TakeError();
      const std::string message = error.message;
      const std::string what = std::string(op.name) + " of " + std::to_string(c.width) + "x" +
                               std::to_string(c.height) + ": kind " + std::to_string(error.kind) + ", \"" +
                               message + "\"\n";
      if (c.refused) {
        if (error.kind != KORVANE_ERROR_REFUSED || !SameBytes(image, before) ||
            message.find(std::to_string(c.width) + "x" + std::to_string(c.height)) == std::string::npos) {
          failures = what;
        }
      } else if (error.kind == KORVANE_ERROR_REFUSED) {
        failures = what;
      }
    });
  }
#endif
}

}  // namespace
}  // namespace korvane_test
