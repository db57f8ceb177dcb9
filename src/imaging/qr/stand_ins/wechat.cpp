// Stands in for the WeChat decoder in a build without it: it reads nothing.
#include "../qr_readers.h"

namespace korvane {

std::string ReadWithWeChat(const cv::Mat&, const std::vector<cv::Point>&, int) { return {}; }
std::string ReadWithWeChatWhole(const cv::Mat&, const std::vector<cv::Point>&) { return {}; }

}  // namespace korvane
