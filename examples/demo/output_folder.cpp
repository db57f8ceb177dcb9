#include "output_folder.h"

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <system_error>

#include "images.h"

namespace demo {

namespace fs = std::filesystem;

bool OutputFolder::Create(const std::string& path, std::string* error) {
  std::error_code code;
  fs::create_directories(path, code);
  if (code || !fs::is_directory(path, code)) {
    *error =
        "cannot create the output folder " + path + (code ? ": " + code.message() : ": a file is in the way");
    return false;
  }
  const fs::path probe = fs::path(path) / ".korvane-demo-write-test";
  { std::ofstream(probe.string()) << "x"; }
  if (!fs::exists(probe, code)) {
    *error = "cannot write into the output folder " + path;
    return false;
  }
  fs::remove(probe, code);
  path_ = fs::absolute(path, code).lexically_normal().string();
  if (code) path_ = path;
  return true;
}

std::string OutputFolder::PathOf(const std::string& fileName) const {
  return (fs::path(path_) / fileName).string();
}

bool OutputFolder::SavePng(const std::string& fileName, const cv::Mat& image, std::string* error) {
  bool written = false;
  try {
    written = cv::imwrite(PathOf(fileName), ForPng(image));
  } catch (const cv::Exception& e) {
    *error = "cannot write " + PathOf(fileName) + ": " + e.err;
    return false;
  }
  if (!written) {
    *error = "cannot write " + PathOf(fileName);
    return false;
  }
  files_.push_back(fileName);
  return true;
}

}  // namespace demo
