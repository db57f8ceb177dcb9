// The guarded table when memory runs out: each operator new of a guarded call
// is made to fail in turn. Every such call returns to the host, whose records
// stay as they were, and the error says what happened: std::bad_alloc as
// KORVANE_ERROR_OUT_OF_MEMORY (or OpenCV's own report of it), with a message
// even when the message itself could not be copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <set>
#include <string>

#include "korvane64_guarded.h"
#include "support/counting_allocator.h"
#include "support/guarded_library.h"
#include "support/korvane_library.h"
#include "support/opencv_single_thread.h"

namespace korvane_test {
namespace {

// Every allocation of a call then happens on the calling thread.
const auto* const kOneOpenCvThread = RunOpenCvOnOneThread();

GuardedLibrary& Library() { return GuardedLibrary::Get(); }

cv::Mat QrCodePicture(const std::string& text) {
  cv::Mat modules, picture;
  cv::QRCodeEncoder::create()->encode(text, modules);
  cv::resize(modules, picture, cv::Size(), 8, 8, cv::INTER_NEAREST);
  cv::copyMakeBorder(picture, picture, 32, 32, 32, 32, cv::BORDER_CONSTANT, cv::Scalar(255));
  return picture;
}

TEST(GuardedOutOfMemory, CreationAnswersZeroAndHoldsNothing) {
  KorvaneTable warm{};
  ASSERT_EQ(Library().create(reinterpret_cast<void**>(&warm), KORVANE_SLOT_COUNT), KORVANE_SLOT_COUNT);
  warm.Release(warm.processor);

  int failures = 0;
  for (int n = 1; n < 100; ++n) {
    void* table[KORVANE_SLOT_COUNT];
    for (auto& slot : table) slot = reinterpret_cast<void*>(0x5a5a5a5a);
    const int64_t live = heap::LiveBlocks();
    heap::FailOperatorNewAfter(n);
    const int32_t result = Library().create(table, KORVANE_SLOT_COUNT);
    heap::FailOperatorNewAfter(0);
    if (result == KORVANE_SLOT_COUNT) {
      reinterpret_cast<KorvaneTable*>(table)->Release(reinterpret_cast<KorvaneProcessor*>(table[0]));
      break;
    }
    ++failures;
    EXPECT_EQ(result, 0) << "allocation " << n;
    for (void* slot : table) EXPECT_EQ(slot, reinterpret_cast<void*>(0x5a5a5a5a)) << "allocation " << n;
    EXPECT_EQ(heap::LiveBlocks(), live) << "blocks held after allocation " << n << " failed";
  }
  EXPECT_GE(failures, 1) << "the guarded processor's own allocation must have been made to fail";
}

TEST(GuardedOutOfMemory, EachFailedAllocationOfACallReturnsWithItsError) {
  const cv::Mat picture = QrCodePicture("GUARDED-OOM");
  KorvaneTable t{};
  ASSERT_EQ(Library().create(reinterpret_cast<void**>(&t), KORVANE_SLOT_COUNT), KORVANE_SLOT_COUNT);

  // How many allocations one call makes, on a processor already warmed up by it.
  auto detect = [&](ImageInfo* image, QrCodeResult* qr) { t.DetectQrCode(t.processor, image, qr); };
  {
    ImageInfo image = Describe(picture);
    QrCodeResult qr{};
    detect(&image, &qr);
  }
  const uint64_t total = heap::CountAllocations([&] {
    ImageInfo image = Describe(picture);
    QrCodeResult qr{};
    detect(&image, &qr);
  });
  ASSERT_GT(total, 0u);
  RecordProperty("allocations_per_call", static_cast<int>(total));

  // Every allocation up to 200, then a spread of 300 more over the rest.
  std::set<int32_t> kinds;
  const uint64_t stride = total > 200 ? std::max<uint64_t>(1, (total - 200) / 300) : 1;
  for (uint64_t n = 1; n <= total; n += n < 200 ? 1 : stride) {
    ImageInfo image = Describe(picture);
    const ImageInfo before = image;
    QrCodeResult qr{};
    heap::FailOperatorNewAfter(static_cast<int>(n));
    detect(&image, &qr);
    heap::FailOperatorNewAfter(0);
    KorvaneError error;
    const int32_t kind = Library().takeLastError(t.processor, &error);
    if (kind == KORVANE_ERROR_NONE) continue;  // that allocation's failure was handled inside
    kinds.insert(kind);
    EXPECT_TRUE(kind == KORVANE_ERROR_OUT_OF_MEMORY || kind == KORVANE_ERROR_OPENCV) << "kind " << kind;
    EXPECT_EQ(error.slot, KORVANE_SLOT_DETECT_QR_CODE);
    ASSERT_NE(error.message, nullptr);
    EXPECT_GT(std::strlen(error.message), 0u) << "allocation " << n;
    EXPECT_NE(error.function, nullptr) << "allocation " << n;
    EXPECT_NE(error.file, nullptr) << "allocation " << n;
    EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0) << "ImageInfo changed, allocation " << n;
  }
  EXPECT_EQ(kinds.count(KORVANE_ERROR_OUT_OF_MEMORY), 1u) << "no std::bad_alloc reached the guard";

  // The processor is still usable.
  ImageInfo image = Describe(picture);
  QrCodeResult qr{};
  t.DetectQrCode(t.processor, &image, &qr);
  KorvaneError error;
  EXPECT_EQ(Library().takeLastError(t.processor, &error), KORVANE_ERROR_NONE) << error.message;
  t.Release(t.processor);
}

// The error of a call during which the error's own texts cannot be copied:
// still an error, with a message that says so and an empty origin. Each
// allocation of the call is made to fail in turn, on a fresh processor.
struct TextCase {
  const char* name;
  void (*call)(const KorvaneTable&, ImageInfo* gray);
  int32_t kind;  // when nothing failed
};

TEST(GuardedOutOfMemory, AnErrorWhoseTextsCannotBeKeptSaysSo) {
  const std::string kFallback = "out of memory while keeping the error message";
  const TextCase cases[] = {
      {"OpenCV's error", [](const KorvaneTable& t, ImageInfo* gray) { t.ToGray(t.processor, gray); },
       KORVANE_ERROR_OPENCV},
      {"a refusal", [](const KorvaneTable& t, ImageInfo*) { t.WriteFrame(t.processor); },
       KORVANE_ERROR_REFUSED},
  };
  const cv::Mat gray(8, 8, CV_8UC1, cv::Scalar::all(7));
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Allocations of the whole call on a fresh processor: at least its operator news.
    uint64_t total = 0;
    {
      KorvaneTable t{};
      ASSERT_EQ(Library().create(reinterpret_cast<void**>(&t), KORVANE_SLOT_COUNT), KORVANE_SLOT_COUNT);
      ImageInfo image = Describe(gray);
      total = heap::CountAllocations([&] { c.call(t, &image); });
      KorvaneError error;
      EXPECT_EQ(Library().takeLastError(t.processor, &error), c.kind);
      t.Release(t.processor);
    }
    ASSERT_GT(total, 0u);
    int fallbacks = 0;
    for (uint64_t n = 1; n <= total; ++n) {
      KorvaneTable t{};
      ASSERT_EQ(Library().create(reinterpret_cast<void**>(&t), KORVANE_SLOT_COUNT), KORVANE_SLOT_COUNT);
      ImageInfo image = Describe(gray);
      heap::FailOperatorNewAfter(static_cast<int>(n));
      c.call(t, &image);
      heap::FailOperatorNewAfter(0);
      KorvaneError error;
      const int32_t kind = Library().takeLastError(t.processor, &error);
      const std::string message = error.message;
      EXPECT_NE(kind, KORVANE_ERROR_NONE) << "allocation " << n;
      EXPECT_FALSE(message.empty()) << "allocation " << n;
      if (message == kFallback) {
        ++fallbacks;
        EXPECT_STREQ(error.function, "") << "allocation " << n;
        EXPECT_STREQ(error.file, "") << "allocation " << n;
        EXPECT_EQ(error.line, 0) << "allocation " << n;
      }
      t.Release(t.processor);
    }
    EXPECT_GE(fallbacks, 1) << "no allocation of the error's texts was made to fail";
  }
}

}  // namespace
}  // namespace korvane_test
