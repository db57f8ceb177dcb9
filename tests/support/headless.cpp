// Linked into every video test: the tests run without a display, so anything in
// the library that tried to open a HighGUI window would fail loudly (Qt aborts
// when it cannot reach a display) instead of popping up a window.
#include <stdlib.h>

namespace {

const bool kHeadless = [] {
#if !defined(_WIN32)  // Windows opens windows without a display variable
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");  // "offscreen" would let a window open unseen
#endif
  return true;
}();

}  // namespace
