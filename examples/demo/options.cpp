/*
 * Turns the command line into an Options value and builds the help text. ParseOptions walks the
 * words once, splits "--name=value" forms and checks each value as it meets it, so the first
 * mistake ends the walk with a message in error. Options read before the mistake stay set, which
 * lets main build its console from quiet even then. A chain given with --ops is only tested here;
 * main parses the same text again to get the operations.
 */
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

#include "operations.h"

namespace demo {
namespace {

// Both limits are inclusive, and *value is written only on success, so a caller's default survives
// a bad number. The whole text has to be the number: "12x" is refused.
bool ParseWholeNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  // Cleared because a successful strtol leaves an earlier error in errno.
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Splits "--name=value" into its two halves; other words come back unchanged.
void SplitInlineValue(const std::string& word, std::string* name, std::string* value, bool* hasValue) {
  // The first equals sign splits, so "--ops=threshold=90" gives the name --ops and the value
  // threshold=90. Words without two leading dashes stay whole, which keeps a file name such as
  // a=b.png intact.
  const auto equals = word.find('=');
  *hasValue = word.rfind("--", 0) == 0 && equals != std::string::npos;
  *name = *hasValue ? word.substr(0, equals) : word;
  *value = *hasValue ? word.substr(equals + 1) : std::string();
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool inputGiven = false;
  // Stores the message and hands back a copy of parsed, so a branch can report and return in one
  // statement.
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    std::string name, value;
    bool hasValue = false;
    SplitInlineValue(argv[i], &name, &value, &hasValue);

    // Fetches the option's value, inline or from the next word.
    auto takeValue = [&](std::string* out) {
      // An inline value counts even when empty, so "--output=" gets as far as the check for an
      // empty folder name. Otherwise the next word is used whatever it looks like: "--camera -1"
      // is answered with the allowed range, not as an unknown option. Advancing i keeps the loop
      // from reading that word again as an option.
      if (hasValue) {
        *out = value;
      } else if (i + 1 < argc) {
        *out = argv[++i];
      } else {
        parsed.error = "option " + name + " needs a value";
        return false;
      }
      return true;
    };
    auto flag = [&]() {
      // Refuses "--quiet=1" or "--help=x" instead of dropping the value silently.
      if (!hasValue) return true;
      parsed.error = "option " + name + " takes no value";
      return false;
    };

    std::string text;
    if (name == "-h" || name == "--help") {
      if (!flag()) return parsed;
      options.help = true;
    } else if (name == "-q" || name == "--quiet") {
      if (!flag()) return parsed;
      options.quiet = true;
    } else if (name == "--no-qr") {
      if (!flag()) return parsed;
      options.scanQr = false;
    } else if (name == "-i" || name == "--input") {
      if (!takeValue(&options.input)) return parsed;
      if (options.input.empty()) return fail("option --input needs a file name");
      inputGiven = true;
    } else if (name == "-c" || name == "--camera") {
      // The index is read as a long and narrowed only after the range check, so the cast loses
      // nothing. Camera stays -1 when the option is absent, and the check after the loop depends
      // on that.
      long index = 0;
      if (!takeValue(&text)) return parsed;
      if (!ParseWholeNumber(text, 0, 1000, &index))
        return fail("option --camera needs a camera index from 0 to 1000, not '" + text + "'");
      options.camera = static_cast<int>(index);
    } else if (name == "-o" || name == "--output") {
      if (!takeValue(&options.output)) return parsed;
      if (options.output.empty()) return fail("option --output needs a folder name");
    } else if (name == "--ops") {
      if (!takeValue(&options.ops)) return parsed;
      std::string problem;
      // Parsed for its error message only, so a mistyped operation is reported before the library
      // is loaded or a folder made. An empty list fails too, so an empty ops later means that the
      // option was not given.
      if (ParseOperationChain(options.ops, &problem).empty()) return fail("--ops: " + problem);
    } else if (name == "--frames") {
      if (!takeValue(&text)) return parsed;
      // Zero is refused, and maxFrames keeps its -1 for no limit given unless a valid count
      // arrives.
      if (!ParseWholeNumber(text, 1, std::numeric_limits<int>::max(), &options.maxFrames))
        return fail("option --frames needs a positive number, not '" + text + "'");
    } else if (name == "--fourcc") {
      if (!takeValue(&options.fourcc)) return parsed;
      const bool printable = std::all_of(options.fourcc.begin(), options.fourcc.end(),
                                         [](char c) { return c >= 0x20 && c <= 0x7e; });
      // The size test also catches an empty code, for which all_of is true. Bytes outside ASCII
      // fail the range test whether char is signed or not.
      if (options.fourcc.size() != 4 || !printable)
        return fail("option --fourcc needs four printable ASCII characters (for example MJPG), not '" +
                    options.fourcc + "'");
    } else if (name == "--library") {
      if (!takeValue(&options.library)) return parsed;
      if (options.library.empty()) return fail("option --library needs a file name");
    } else if (!name.empty() && name[0] == '-' && name != "-") {
      // "--foo=1" is reported as --foo, since the value was split off. A short option with an
      // equals sign, such as "-o=out", is not split and ends here as a whole.
      return fail("unknown option " + name);
    } else {
      // A lone word is the input file, as with --input.
      if (inputGiven) return fail("more than one input given ('" + options.input + "' and '" + name + "')");
      options.input = name;
      inputGiven = true;
    }
  }
  // Checked after the loop so that the order of the words does not matter: "photo.jpg -c 0" and
  // "-c 0 photo.jpg" both fail.
  if (inputGiven && options.camera >= 0) parsed.error = "give either an input file or --camera, not both";
  return parsed;
}

// The default chain and the list of operations come from the code and follow its changes. The
// other defaults, such as the output folder and the 300 camera frames, are typed into the text and
// have to be changed together with options.h.
std::string HelpText(const std::string& program) {
  return "Usage: " + program + R"( [options] [INPUT]

Runs chains of Korvane64 operations and writes every result into an output folder.
Without an input it runs the built-in showcase: a test picture, a picture of
regions, a QR code picture and a short clip, all made in code.

Options:
  -i, --input PATH    image or video file to process (also accepted as a lone INPUT)
  -c, --camera N      read frames from camera N instead of a file
  -o, --output DIR    output folder, created if missing (default: korvane-demo-output)
      --ops LIST      comma-separated operation chain (default: )" +
         std::string(kDefaultChain) + R"()
      --frames N      process at most N frames of a video (camera default: 300)
      --fourcc CODE   codec of the result video: MJPG (.avi, default), XVID (.avi),
                      mp4v (.mp4), avc1 (.mp4) or FFV1 (.mkv)
      --no-qr         do not look for QR codes in video frames
      --library PATH  libKorvane64.so to load (default: the one this demo was built with;
                      the KORVANE64_LIBRARY environment variable also sets it)
  -q, --quiet         print nothing but errors (for scripts)
  -h, --help          show this text

Operations for --ops (each takes the previous one's result):
)" + OperationHelp() +
         R"(
Outputs: one PNG per result, the result video (video input), contact-sheet.png
(input and results side by side) and, for the showcase, the made inputs.

Exit codes: 0 success, 1 failure while processing (among them a result video
            that holds fewer frames than were written, as on a full disk), 2 bad
            arguments (among them a --fourcc this build cannot record with), 3
            input that cannot be read (a FIFO or socket included). A standard
            output closed early (as by | head) ends only the messages: the files
            are still written, and the code is as above.

Ctrl-C, SIGTERM and SIGHUP end a recording early: the frames so far make a
complete result video, checked like any other, and the code is 0.

Examples:
  )" + program +
         R"(
      the showcase, into ./korvane-demo-output
  )" + program +
         R"( photo.jpg --ops gray,otsu,erode
      one chain on a picture: input.png, 01-gray.png, 02-otsu.png, 03-erode.png
  )" + program +
         R"( clip.mp4 --ops gray,threshold=90,components -o out --quiet
      every frame through the chain into out/result.avi, silently
  )" + program +
         R"( --camera 0 --frames 120 --ops fliph,gray --fourcc mp4v
      120 camera frames, mirrored and gray, into result.mp4
)";
}

}  // namespace demo
