// The processor's interface: 25 operations in a fixed slot order. The table's
// entries reach the processor only through these virtual calls; one more,
// after them, serves the guarded table (src/guarded), which is built from the
// same sources and calls it through the processor in slot 0.
#pragma once

#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <string>

#include "korvane64.h"

namespace korvane {

class IKorvane {
 public:
  virtual void Release() = 0;                                             // 0
  virtual bool OpenVideo(const char* name, int32_t attempts) = 0;         // 1
  virtual bool OpenCamera(int32_t index, int32_t attempts) = 0;           // 2
  virtual void CloseCapture() = 0;                                        // 3
  virtual void GetVideoInfo(VideoInfo* info) = 0;                         // 4
  virtual bool ReadFrame(ImageInfo* info) = 0;                            // 5
  virtual void DescribeImage(const cv::Mat& image, ImageInfo* info) = 0;  // 6, internal
  virtual bool OpenWriter(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height,
                          bool isColor) = 0;                                                   // 7
  virtual void CloseWriter() = 0;                                                              // 8
  virtual void WriteFrame() = 0;                                                               // 9
  virtual void WriteImage(const ImageInfo* image) = 0;                                         // 10
  virtual bool SetPositionMsec(double msec) = 0;                                               // 11
  virtual bool SetPositionFrame(int32_t frameIndex) = 0;                                       // 12
  virtual bool SetFps(double fps) = 0;                                                         // 13
  virtual void FlipVertical(ImageInfo* image) = 0;                                             // 14
  virtual void FlipHorizontal(ImageInfo* image) = 0;                                           // 15
  virtual void Invert(ImageInfo* image) = 0;                                                   // 16
  virtual void Dilate(ImageInfo* image) = 0;                                                   // 17
  virtual void Erode(ImageInfo* image) = 0;                                                    // 18
  virtual void ToGray(ImageInfo* image) = 0;                                                   // 19
  virtual void ThresholdOtsu(ImageInfo* image) = 0;                                            // 20
  virtual void ThresholdFixed(ImageInfo* image, int32_t level) = 0;                            // 21
  virtual void LabelComponents(ImageInfo* image) = 0;                                          // 22
  virtual void MaskInRange(ImageInfo* image, const uint8_t* lower, const uint8_t* upper) = 0;  // 23
  virtual bool DetectQrCode(ImageInfo* image, QrCodeResult* result) = 0;                       // 24
  // Internal, no entry: the OpenCV backend of the open writer
  // (cv::VideoWriter::getBackendName), "" when it is closed.
  virtual std::string WriterBackend() = 0;  // 25

 protected:
  // Not virtual: a processor is destroyed only through its own Release.
  ~IKorvane() = default;
};

}  // namespace korvane
