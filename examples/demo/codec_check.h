// Whether this build can record video with a four-character code, asked of
// OpenCV before any work by opening a writer on a scratch file where the
// result will be written.
#pragma once

#include <string>

namespace demo {

// fourcc: four printable ASCII characters; extension: the result video's
// (".avi"); outputFolder: the --output folder, which need not exist yet.
bool CanRecordWith(const std::string& fourcc, const std::string& extension, const std::string& outputFolder);

}  // namespace demo
