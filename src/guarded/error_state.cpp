// Keeping and handing out the last error of a guarded processor.
#include <cstring>
#include <string>
#include <utility>

#include "guarded_processor.h"

namespace korvane::guarded {
namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// text's lines without the "> " that OpenCV puts before each and without
// surrounding blanks, empty ones dropped, on one line after the heading: the
// first after ": " (a colon of its own dropped), the second too, the others
// after a space.
void AssignOneLine(std::string& line, const char* heading, const char* text) {
  line.assign(heading != nullptr ? heading : "");
  int pieces = line.empty() ? 0 : 1;
  for (const char* c = text; *c != '\0';) {
    const char* end = std::strchr(c, '\n');
    if (end == nullptr) end = c + std::strlen(c);
    const char* begin = c;
    c = *end == '\n' ? end + 1 : end;
    while (begin < end && (*begin == '>' || IsSpace(*begin))) ++begin;
    while (end > begin && IsSpace(end[-1])) --end;
    if (begin == end) continue;
    if (pieces == 1) {
      if (line.back() == ':') line.pop_back();
      line.append(": ");
    } else if (pieces > 1) {
      line.push_back(' ');
    }
    line.append(begin, end);
    ++pieces;
  }
}

}  // namespace

void ErrorState::Record(int32_t kind, int32_t slot, int32_t opencvCode, const char* message,
                        const ErrorOrigin& origin, const char* heading) noexcept {
  kind_ = kind;
  slot_ = slot;
  opencvCode_ = opencvCode;
  line_ = origin.line;
  try {
    AssignOneLine(recorded_.message, heading, OrEmpty(message));
    recorded_.function.assign(OrEmpty(origin.function));
    recorded_.file.assign(OrEmpty(origin.file));
    textsKept_ = true;
  } catch (...) {
    textsKept_ = false;
    line_ = 0;
    fallback_ = "out of memory while keeping the error message";
  }
}

int32_t ErrorState::Take(KorvaneError* error) noexcept {
  const int32_t kind = kind_;
  if (error != nullptr) {
    if (kind == KORVANE_ERROR_NONE) {
      FillNoError(error);
    } else {
      FillNoError(error);
      error->kind = kind;
      error->slot = slot_;
      error->opencvCode = opencvCode_;
      error->line = line_;
      if (textsKept_) {
        // The pending texts move to the handed-out storage, which the next
        // guarded call leaves alone until it records or takes again.
        std::swap(taken_, recorded_);
        textsKept_ = false;
        error->message = taken_.message.c_str();
        error->function = taken_.function.c_str();
        error->file = taken_.file.c_str();
      } else {
        error->message = fallback_;
      }
    }
  }
  kind_ = KORVANE_ERROR_NONE;
  slot_ = -1;
  opencvCode_ = 0;
  line_ = 0;
  return kind;
}

void FillNoError(KorvaneError* error) noexcept {
  std::memset(error, 0, sizeof *error);
  error->kind = KORVANE_ERROR_NONE;
  error->slot = -1;
  error->message = "";
  error->function = "";
  error->file = "";
}

}  // namespace korvane::guarded
