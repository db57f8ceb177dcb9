// Whether an input path names something the demo can read frames from: a
// regular file, or a device such as a camera's /dev/video0.
#pragma once

#include <string>

namespace demo {

// Why path cannot be read, in one line ("cannot read x: ..."); empty when it
// can. FIFOs and sockets are refused: opening one waits for a writer.
std::string InputFileProblem(const std::string& path);

}  // namespace demo
