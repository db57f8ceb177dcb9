// Configure-time probe: exits 0 when this OpenCV's QRCodeDetector can decode a
// code that its own encoder made. Builds without the decoding library find the
// corners but return an empty text.
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

int main() {
  const std::string payload = "korvane probe";
  cv::Mat modules;
  cv::QRCodeEncoder::create()->encode(payload, modules);
  cv::Mat image;
  cv::resize(modules, image, cv::Size(), 8, 8, cv::INTER_NEAREST);
  cv::copyMakeBorder(image, image, 32, 32, 32, 32, cv::BORDER_CONSTANT, cv::Scalar(255));
  std::vector<cv::Point> corners;
  return cv::QRCodeDetector().detectAndDecode(image, corners) == payload ? 0 : 1;
}
