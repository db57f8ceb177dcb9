// The folder the demo writes into, and the list of what it wrote there.
#pragma once

#include <opencv2/core/mat.hpp>
#include <string>
#include <vector>

namespace demo {

class OutputFolder {
 public:
  // Creates the folder (and its parents) if needed and makes sure it can be
  // written; on failure returns false with a one-line reason.
  bool Create(const std::string& path, std::string* error);

  std::string PathOf(const std::string& fileName) const;
  const std::string& path() const { return path_; }

  // Writes image as fileName, a PNG with the channels of the image (ForPng);
  // false with a reason on failure.
  bool SavePng(const std::string& fileName, const cv::Mat& image, std::string* error);

  // Records a file made by someone else (the result video, for instance).
  void Add(const std::string& fileName) { files_.push_back(fileName); }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace demo
