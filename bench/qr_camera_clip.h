// A camera-like 1280x720 clip without a code, made at run time: ffmpeg's
// zoompan pans and zooms across the parts of real photos that lie away from
// their code, 100 frames per photo. Nothing of it is kept: the clip lives in a
// temporary folder for the run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "qr/qr_photos.h"
#include "support/temp_dir.h"

namespace korvane_bench {

// The widest band of `photo` above or below the code's bounds.
inline cv::Mat BandWithoutCode(const cv::Mat& photo, const cv::Rect& code) {
  const cv::Rect above(0, 0, photo.cols, code.y), below(0, code.br().y, photo.cols, photo.rows - code.br().y);
  return photo(above.height >= below.height ? above : below).clone();
}

class CameraClip {
 public:
  // `codeOf` gives a code's bounds in a photo (empty when none is found); the
  // band beside it becomes 100 frames, for the first three large photos that
  // have such a band.
  template <typename CodeBounds>
  explicit CameraClip(CodeBounds codeOf) : dir_("korvane-clip-") {
    int part = 0;
    for (const char* file :
         {"boofcv/nominal/image024.jpg", "boofcv/damaged/image001.jpg", "boofcv/glare/image017.jpg",
          "boofcv/nominal/image053.jpg", "boofcv/blurred/image006.jpg"}) {
      if (clips_.size() == 3) break;
      const cv::Mat photo = cv::imread(korvane_test::PhotoFolder() + "/" + file);
      if (photo.empty()) continue;
      cv::Rect code = codeOf(photo);
      if (code.empty()) continue;
      // Room for the code's quiet zone and for corners placed a little off.
      const int grow = std::max(code.width, code.height) / 3;
      code = cv::Rect(code.x - grow, code.y - grow, code.width + 2 * grow, code.height + 2 * grow) &
             cv::Rect(0, 0, photo.cols, photo.rows);
      const cv::Mat band = BandWithoutCode(photo, code);
      if (band.rows < 720) continue;
      const std::string still = dir_.path() + "/band" + std::to_string(part) + ".png";
      const std::string clip = dir_.path() + "/clip" + std::to_string(part++) + ".avi";
      cv::imwrite(still, band);
      // Zooms between 1.2x and 1.6x while panning from left to right: what a
      // hand-held camera passing over a scene sees.
      const std::string command =
          "ffmpeg -loglevel error -y -loop 1 -i '" + still +
          "' -vf \"scale=-2:1440,zoompan=z='1.4+0.2*sin(on/17)':x='(iw-iw/zoom)*on/99':y='(ih-ih/zoom)/2'"
          ":d=100:s=1280x720:fps=30\" -frames:v 100 -c:v mjpeg -q:v 3 '" +
          clip + "'";
      if (std::system(command.c_str()) == 0) clips_.push_back(clip);
    }
  }

  bool empty() const { return clips_.empty(); }

  // Calls `frame` with each frame of the clip in order.
  template <typename Frame>
  void ForEachFrame(Frame frame) const {
    for (const std::string& clip : clips_) {
      cv::VideoCapture capture(clip);
      cv::Mat image;
      while (capture.read(image)) frame(image);
    }
  }

 private:
  korvane_test::TempDir dir_;
  std::vector<std::string> clips_;
};

}  // namespace korvane_bench
