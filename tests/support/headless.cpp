// Linked into every video test: the tests run without a display, so anything in
// the library that tried to open a HighGUI window would fail loudly (Qt aborts
// when it cannot reach a display) instead of popping up a window.
#include <stdlib.h>

namespace {

const bool kHeadless = [] {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");  // "offscreen" would let a window open unseen
  return true;
}();

}  // namespace
