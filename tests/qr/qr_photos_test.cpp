// DetectQrCode on real photographs (blur, glare, curved paper, perspective,
// damage, screens, large photos), counted against each reader alone on the
// whole photo. Only exact texts count.
#include "qr/qr_photos.h"

#include <gtest/gtest.h>

#include <set>

#include "qr/qr_single_readers.h"
#include "qr/qr_test_support.h"

namespace korvane_test {
namespace {

TEST(Photos, ChainReadsWhatTheReadersAloneRead) {
  const std::vector<Photo> photos = LabelledPhotos();
  if (photos.empty()) KORVANE_WITHOUT_PHOTOS();
  Processor p;
  std::set<std::string> chain, anyReader;
  for (const auto& photo : photos) {
    ASSERT_FALSE(photo.image.empty()) << photo.name;
    ImageInfo info = Describe(photo.image);
    QrCodeResult result = NoDrawing();
    if (!p->DetectQrCode(p.get(), &info, &result)) continue;
    EXPECT_EQ(Text(result), photo.text) << photo.name;  // a wrong text is worse than none
    EXPECT_EQ(result.pointCount, 4) << photo.name;
    if (Text(result) == photo.text) chain.insert(photo.name);
  }
  std::printf("%zu photos: chain %zu", photos.size(), chain.size());
  ::testing::Test::RecordProperty("chain", static_cast<int>(chain.size()));
  for (const auto& reader : SingleReaders()) {
    if (!reader.available) continue;
    int alone = 0;
    for (const auto& photo : photos) {
      if (reader.read(photo.image) != photo.text) continue;
      ++alone;
      anyReader.insert(photo.name);
      if (chain.count(photo.name) == 0) std::printf(" [%s only: %s]", reader.name, photo.name.c_str());
    }
    std::printf(", %s alone %d", reader.name, alone);
    ::testing::Test::RecordProperty(reader.name, alone);
    EXPECT_GE(static_cast<int>(chain.size()), alone) << reader.name;
  }
  std::printf(", any reader %zu\n", anyReader.size());
  // Every photo that some reader alone reads.
  for (const auto& name : anyReader) EXPECT_EQ(chain.count(name), 1u) << name;
}

}  // namespace
}  // namespace korvane_test
