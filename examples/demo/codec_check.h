// Whether this build can record video with a four-character code, asked of
// OpenCV before any work by opening a writer on a scratch file.
#pragma once

#include <string>

namespace demo {

// fourcc: four printable ASCII characters; extension: the result video's (".avi").
bool CanRecordWith(const std::string& fourcc, const std::string& extension);

}  // namespace demo
