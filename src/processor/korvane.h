// The processor class: one video source, one writer, one result image per
// operation and the buffers of the last decoded QR code. The operations are
// defined next to their subject: processor/, video/ and imaging/.
#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/videoio.hpp>

#include "ikorvane.h"

namespace korvane {

class Korvane final : public IKorvane {
 public:
  // Lifetime
  void Release() override;
  void DescribeImage(const cv::Mat& image, ImageInfo* info) override;

  // Video capture
  bool OpenVideo(const char* name, int32_t attempts) override;
  bool OpenCamera(int32_t index, int32_t attempts) override;
  void CloseCapture() override;
  void GetVideoInfo(VideoInfo* info) override;
  bool ReadFrame(ImageInfo* info) override;
  bool SetPositionMsec(double msec) override;
  bool SetPositionFrame(int32_t frameIndex) override;
  bool SetFps(double fps) override;

  // Video recording
  bool OpenWriter(const char* path, int32_t fourcc, double fps, int32_t width, int32_t height,
                  bool isColor) override;
  void CloseWriter() override;
  void WriteFrame() override;
  void WriteImage(const ImageInfo* image) override;
  std::string WriterBackend() override;

  // Basic image operations
  void FlipVertical(ImageInfo* image) override;
  void FlipHorizontal(ImageInfo* image) override;
  void Invert(ImageInfo* image) override;
  void Dilate(ImageInfo* image) override;
  void Erode(ImageInfo* image) override;
  void ToGray(ImageInfo* image) override;
  void ThresholdOtsu(ImageInfo* image) override;
  void ThresholdFixed(ImageInfo* image, int32_t level) override;

  // Image analysis
  void LabelComponents(ImageInfo* image) override;
  void MaskInRange(ImageInfo* image, const uint8_t* lower, const uint8_t* upper) override;
  bool DetectQrCode(ImageInfo* image, QrCodeResult* result) override;

 private:
  // No user-provided constructor: `new Korvane()` zero-fills the storage before
  // the members are constructed. Only Release destroys a processor.
  ~Korvane();
  friend struct ProcessorFactory;

  // Declaration order is construction order; destruction runs in reverse, so the
  // writer completes its file before the source is released.
  cv::VideoCapture capture;
  cv::VideoWriter writer;
  cv::Mat frame;
  cv::Mat flippedVertical;
  cv::Mat flippedHorizontal;
  cv::Mat inverted;
  cv::Mat dilated;
  cv::Mat eroded;
  cv::Mat gray;
  cv::Mat binary;  // shared by ThresholdOtsu and ThresholdFixed
  cv::Mat labeled;
  cv::Mat mask;
  cv::Mat qrImage;
  QrCodeResult qrResult{};  // owns text, pointsX and pointsY
};

// The one place that creates processors (CreateInstance).
struct ProcessorFactory {
  static IKorvane* Create() { return new Korvane(); }
};

}  // namespace korvane
