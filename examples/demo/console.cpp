#include "console.h"

#include <unistd.h>

#include <cstdio>

namespace demo {

Console::Console(bool quiet) : quiet_(quiet), terminal_(isatty(STDOUT_FILENO) == 1) {}

bool Console::Print(const char* text) {
  if (outputClosed_) return false;
  if (std::fputs(text, stdout) == EOF || std::fflush(stdout) == EOF) {
    outputClosed_ = true;
    progressShown_ = false;
  }
  return !outputClosed_;
}

void Console::Line(const std::string& text) {
  if (quiet_) return;
  EndProgress();
  Print((text + "\n").c_str());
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
  char line[128];
  if (total > 0) {
    std::snprintf(line, sizeof line, "\r\033[K  frames %ld/%ld (%3.0f%%)  %.1f fps", done, total,
                  100.0 * done / total, fps);
  } else {
    std::snprintf(line, sizeof line, "\r\033[K  frames %ld  %.1f fps", done, fps);
  }
  progressShown_ = Print(line);
}

void Console::EndProgress() {
  if (!progressShown_) return;
  progressShown_ = false;
  Print("\n");
}

}  // namespace demo
