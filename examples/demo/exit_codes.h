// The demo's exit codes, so that scripts can tell the outcomes apart.
#pragma once

namespace demo {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;          // the library, an operation or the output folder failed
constexpr int kExitBadArguments = 2;     // the command line is wrong
constexpr int kExitUnreadableInput = 3;  // the input image, video or camera cannot be read

}  // namespace demo
