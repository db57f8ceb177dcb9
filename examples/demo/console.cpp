#include "console.h"

#include <unistd.h>

#include <cstdio>

namespace demo {

Console::Console(bool quiet) : quiet_(quiet), terminal_(isatty(STDOUT_FILENO) == 1) {}

void Console::Line(const std::string& text) {
  if (quiet_) return;
  EndProgress();
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

void Console::Error(const std::string& text) {
  EndProgress();
  std::fprintf(stderr, "korvane-demo: %s\n", text.c_str());
}

void Console::Progress(long done, long total, double fps) {
  if (quiet_ || !terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  const bool last = total > 0 && done >= total;
  if (progressShown_ && !last && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  if (total > 0) {
    std::printf("\r\033[K  frames %ld/%ld (%3.0f%%)  %.1f fps", done, total, 100.0 * done / total, fps);
  } else {
    std::printf("\r\033[K  frames %ld  %.1f fps", done, fps);
  }
  std::fflush(stdout);
  progressShown_ = true;
}

void Console::EndProgress() {
  if (!progressShown_) return;
  std::printf("\n");
  std::fflush(stdout);
  progressShown_ = false;
}

}  // namespace demo
