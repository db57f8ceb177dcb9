// Real photographs of QR codes with their expected texts, from the folder that
// KORVANE_QR_PHOTOS names (the build sets a default beside the repository). Its
// MANIFEST.tsv lists folder, file and expected-text file per photo; photos
// without an expected text are left out.
#pragma once

#include <cstdlib>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace korvane_test {

struct Photo {
  std::string name;  // folder/file
  std::string text;  // the exact expected bytes, UTF-8
  cv::Mat image;     // as cv::imread reads it in colour
};

inline std::string PhotoFolder() {
  const char* chosen = std::getenv("KORVANE_QR_PHOTOS");
  if (chosen != nullptr && *chosen != '\0') return chosen;
#ifdef KORVANE_QR_PHOTOS_DEFAULT
  return KORVANE_QR_PHOTOS_DEFAULT;
#else
  return {};
#endif
}

// The photos that MANIFEST.tsv lists, with or without an expected text; empty
// when the folder or its manifest is missing.
inline std::vector<Photo> ListedPhotos(bool labelled) {
  std::vector<Photo> photos;
  const std::string folder = PhotoFolder();
  std::ifstream manifest(folder + "/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);  // the header
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string subfolder, file, textFile;
    std::getline(fields, subfolder, '\t');
    std::getline(fields, file, '\t');
    std::getline(fields, textFile, '\t');
    if (textFile.empty() == labelled) continue;
    const std::string image = folder + "/" + subfolder + "/" + file;
    if (!labelled) {
      photos.push_back({subfolder + "/" + file, {}, cv::imread(image)});
      continue;
    }
    std::ifstream text(folder + "/" + subfolder + "/" + textFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << text.rdbuf();
    photos.push_back({subfolder + "/" + file, bytes.str(), cv::imread(image)});
  }
  return photos;
}

inline std::vector<Photo> LabelledPhotos() { return ListedPhotos(true); }

// Whether a test without the photos fails rather than skips: where
// KORVANE_REQUIRE_QR_PHOTOS is set and not "0" (CI sets it to 1).
inline bool PhotosRequired() {
  const char* required = std::getenv("KORVANE_REQUIRE_QR_PHOTOS");
  return required != nullptr && *required != '\0' && std::string(required) != "0";
}

// In a test that found no photos: fails where they are required, else skips, naming the folder.
#define KORVANE_WITHOUT_PHOTOS()                                                                             \
  do {                                                                                                       \
    if (::korvane_test::PhotosRequired())                                                                    \
      FAIL() << "no photos at '" << ::korvane_test::PhotoFolder() << "' (KORVANE_REQUIRE_QR_PHOTOS is set)"; \
    GTEST_SKIP() << "no photos at '" << ::korvane_test::PhotoFolder() << "' (set KORVANE_QR_PHOTOS)";        \
  } while (0)

// The hard photos that no reference reader read: no expected text, one code
// each. A text that a reader's error correction accepted is taken as theirs.
inline std::vector<Photo> UnlabelledPhotos() { return ListedPhotos(false); }

}  // namespace korvane_test
