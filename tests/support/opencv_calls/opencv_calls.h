// A record of the OpenCV calls that the library makes, for tests that check
// what the library asks of OpenCV rather than what a file or device answers.
// Linking korvane_opencv_calls into a test program puts interposers for the
// functions below into that program; while a Recorder exists, each call from
// the library is logged and may get a scripted answer instead of reaching
// OpenCV. Calls that OpenCV makes to itself inside a forwarded call are neither
// logged nor scripted; those it makes from code that the library runs without
// a call of its own (the destructors of the processor's capture and writer
// release them) are logged like the library's.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvane_test::opencv_calls {

enum class Function {
  OpenName,        // cv::VideoCapture::open(const String&, int)
  OpenIndex,       // cv::VideoCapture::open(int, int)
  IsOpened,        // cv::VideoCapture::isOpened()
  Release,         // cv::VideoCapture::release()
  Get,             // cv::VideoCapture::get(int)
  Set,             // cv::VideoCapture::set(int, double)
  Read,            // cv::VideoCapture::read(OutputArray)
  WaitKey,         // cv::waitKey(int)
  WriterOpen,      // cv::VideoWriter::open(const String&, int, double, Size, bool)
  WriterIsOpened,  // cv::VideoWriter::isOpened()
  WriterRelease,   // cv::VideoWriter::release()
  WriterWrite,     // cv::VideoWriter::write(InputArray)
};

// One call with its arguments. `name` is the file name of OpenName and
// WriterOpen; `numbers` holds every other argument in order, as a double:
//   OpenName: apiPreference           OpenIndex: index, apiPreference
//   Get: property                     Set: property, value
//   Read: nothing                     WaitKey: delay
//   IsOpened, Release, WriterIsOpened, WriterRelease: nothing
//   WriterOpen: fourcc, fps, width, height, isColor (0 or 1)
//   WriterWrite: width, height, type of the image; `pixels` its data
struct Call {
  Function function;
  std::string name;
  std::vector<double> numbers;
  const void* pixels = nullptr;
};

void PrintTo(Function function, std::ostream* os);
void PrintTo(const Call& call, std::ostream* os);

// What one call does: reach OpenCV, return `value` without reaching it (a bool
// result is value != 0; a void function just returns), or throw cv::Exception.
struct Answer {
  enum class Kind { Forward, Return, Throw };
  Kind kind = Kind::Forward;
  double value = 0;
};
inline Answer Forward() { return {Answer::Kind::Forward, 0}; }
inline Answer Return(double value) { return {Answer::Kind::Return, value}; }
inline Answer Throw() { return {Answer::Kind::Throw, 0}; }

// Records from construction to destruction; one at a time per process (a
// second one throws std::logic_error).
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The answers for the next calls of `function`, in order, after those
  // scripted before; once they are used up, calls reach OpenCV again.
  void Script(Function function, std::vector<Answer> answers);

  std::vector<Call> Calls() const;
  std::vector<Call> Calls(Function function) const;
  std::vector<Function> Functions() const;  // the log's functions, in order
};

}  // namespace korvane_test::opencv_calls
