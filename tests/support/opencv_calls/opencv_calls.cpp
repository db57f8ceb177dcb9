// Interposers for the OpenCV functions that the library's video code calls,
// and the log and scripted answers behind them.
//
// Why the library's calls arrive here: libKorvane64 calls these functions by
// their symbols. Its `capture` and `writer` are member objects, so the compiler
// knows their exact type and calls even the virtual members directly, through
// the PLT, instead of through the vtable. The library is dlopen'ed, and the
// dynamic linker resolves its undefined symbols in the global scope first, where
// the test executable comes before OpenCV; the executable exports these
// definitions (--export-dynamic, set by the target). Had a call gone through
// the vtable instead, it would still arrive here: OpenCV's vtables are filled
// by symbol relocations, which resolve the same way. Each interposer forwards
// to the definition after its own in the search order (dlsym RTLD_NEXT), that
// is OpenCV's, which the target links into the executable so that it is in the
// global scope. Tests check that the log is not empty where calls are expected,
// so a build in which the calls no longer arrive here fails.
#include "opencv_calls.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/highgui.hpp>
#include <opencv2/videoio.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvane_test::opencv_calls {
namespace {

struct State {
  std::mutex mutex;
  bool recording = false;
  std::vector<Call> log;
  std::map<Function, std::deque<Answer>> scripts;
};

State& GetState() {
  static State state;
  return state;
}

// Depth of forwarded calls on this thread: OpenCV's calls to itself from
// inside one (through its vtables) are not the library's.
thread_local int forwardDepth = 0;

class Forwarding {
 public:
  Forwarding() { ++forwardDepth; }
  ~Forwarding() { --forwardDepth; }
  Forwarding(const Forwarding&) = delete;
  Forwarding& operator=(const Forwarding&) = delete;
};

// Logs the call and takes its scripted answer: a value to return instead of
// forwarding, nothing to forward, or a throw.
std::optional<double> Take(Call call) {
  if (forwardDepth > 0) return std::nullopt;
  State& state = GetState();
  Answer answer;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.recording) return std::nullopt;
    std::deque<Answer>& script = state.scripts[call.function];
    if (!script.empty()) {
      answer = script.front();
      script.pop_front();
    }
    state.log.push_back(std::move(call));
  }
  if (answer.kind == Answer::Kind::Throw) CV_Error(cv::Error::StsError, "scripted failure");
  if (answer.kind == Answer::Kind::Return) return answer.value;
  return std::nullopt;
}

// OpenCV's own definition of `symbol`; a missing one ends the program, since
// no call could be forwarded.
template <typename Fn>
Fn Real(const char* symbol) {
  void* address = dlsym(RTLD_NEXT, symbol);
  if (address == nullptr) {
    std::fprintf(stderr, "opencv_calls: no definition of %s after the test program\n", symbol);
    std::abort();
  }
  return reinterpret_cast<Fn>(address);
}

const char* FunctionName(Function function) {
  switch (function) {
    case Function::OpenName:
      return "VideoCapture::open(name)";
    case Function::OpenIndex:
      return "VideoCapture::open(index)";
    case Function::IsOpened:
      return "VideoCapture::isOpened";
    case Function::Release:
      return "VideoCapture::release";
    case Function::Get:
      return "VideoCapture::get";
    case Function::Set:
      return "VideoCapture::set";
    case Function::Read:
      return "VideoCapture::read";
    case Function::WaitKey:
      return "waitKey";
    case Function::WriterOpen:
      return "VideoWriter::open";
    case Function::WriterIsOpened:
      return "VideoWriter::isOpened";
    case Function::WriterRelease:
      return "VideoWriter::release";
    case Function::WriterWrite:
      return "VideoWriter::write";
  }
  return "?";
}

}  // namespace

void PrintTo(Function function, std::ostream* os) { *os << FunctionName(function); }

void PrintTo(const Call& call, std::ostream* os) {
  *os << FunctionName(call.function) << "(";
  const char* separator = "";
  if (call.function == Function::OpenName || call.function == Function::WriterOpen) {
    *os << '"' << call.name << '"';
    separator = ", ";
  }
  for (double number : call.numbers) {
    *os << separator << number;
    separator = ", ";
  }
  *os << ")";
}

Recorder::Recorder() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A second one would share the log and end the first one's recording.
  if (state.recording) throw std::logic_error("opencv_calls: a Recorder is already recording");
  state.recording = true;
  state.log.clear();
  state.scripts.clear();
}

Recorder::~Recorder() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.recording = false;
  state.scripts.clear();
}

void Recorder::Script(Function function, std::vector<Answer> answers) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::deque<Answer>& script = state.scripts[function];
  script.insert(script.end(), answers.begin(), answers.end());
}

std::vector<Call> Recorder::Calls() const {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.log;
}

std::vector<Call> Recorder::Calls(Function function) const {
  std::vector<Call> calls;
  for (Call& call : Calls()) {
    if (call.function == function) calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<Function> Recorder::Functions() const {
  std::vector<Function> functions;
  for (const Call& call : Calls()) functions.push_back(call.function);
  return functions;
}

}  // namespace korvane_test::opencv_calls

// The interposers: same declarations as OpenCV's, so the compiler gives them
// the mangled names that the library refers to.
using korvane_test::opencv_calls::Call;
using korvane_test::opencv_calls::Function;
using korvane_test::opencv_calls::Take;

bool cv::VideoCapture::open(const cv::String& filename, int apiPreference) {
  static const auto real =
      korvane_test::opencv_calls::Real<bool (*)(cv::VideoCapture*, const cv::String&, int)>(
          "_ZN2cv12VideoCapture4openERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi");
  if (auto value = Take({Function::OpenName, filename, {double(apiPreference)}})) return *value != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, filename, apiPreference);
}

bool cv::VideoCapture::open(int index, int apiPreference) {
  static const auto real =
      korvane_test::opencv_calls::Real<bool (*)(cv::VideoCapture*, int, int)>("_ZN2cv12VideoCapture4openEii");
  if (auto value = Take({Function::OpenIndex, {}, {double(index), double(apiPreference)}}))
    return *value != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, index, apiPreference);
}

bool cv::VideoCapture::isOpened() const {
  static const auto real =
      korvane_test::opencv_calls::Real<bool (*)(const cv::VideoCapture*)>("_ZNK2cv12VideoCapture8isOpenedEv");
  if (auto value = Take({Function::IsOpened, {}, {}})) return *value != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this);
}

void cv::VideoCapture::release() {
  static const auto real =
      korvane_test::opencv_calls::Real<void (*)(cv::VideoCapture*)>("_ZN2cv12VideoCapture7releaseEv");
  if (Take({Function::Release, {}, {}})) return;
  korvane_test::opencv_calls::Forwarding forwarding;
  real(this);
}

double cv::VideoCapture::get(int propId) const {
  static const auto real = korvane_test::opencv_calls::Real<double (*)(const cv::VideoCapture*, int)>(
      "_ZNK2cv12VideoCapture3getEi");
  if (auto value = Take({Function::Get, {}, {double(propId)}})) return *value;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, propId);
}

bool cv::VideoCapture::set(int propId, double value) {
  static const auto real = korvane_test::opencv_calls::Real<bool (*)(cv::VideoCapture*, int, double)>(
      "_ZN2cv12VideoCapture3setEid");
  if (auto answer = Take({Function::Set, {}, {double(propId), value}})) return *answer != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, propId, value);
}

bool cv::VideoCapture::read(cv::OutputArray image) {
  static const auto real = korvane_test::opencv_calls::Real<bool (*)(cv::VideoCapture*, cv::OutputArray)>(
      "_ZN2cv12VideoCapture4readERKNS_12_OutputArrayE");
  if (auto value = Take({Function::Read, {}, {}})) return *value != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, image);
}

int cv::waitKey(int delay) {
  static const auto real = korvane_test::opencv_calls::Real<int (*)(int)>("_ZN2cv7waitKeyEi");
  if (auto value = Take({Function::WaitKey, {}, {double(delay)}})) return static_cast<int>(*value);
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(delay);
}

bool cv::VideoWriter::open(const cv::String& filename, int fourcc, double fps, cv::Size frameSize,
                           bool isColor) {
  static const auto real = korvane_test::opencv_calls::Real<bool (*)(cv::VideoWriter*, const cv::String&, int,
                                                                     double, cv::Size, bool)>(
      "_ZN2cv11VideoWriter4openERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEidNS_5Size_IiEEb");
  if (auto value = Take(
          {Function::WriterOpen,
           filename,
           {double(fourcc), fps, double(frameSize.width), double(frameSize.height), isColor ? 1.0 : 0.0}})) {
    return *value != 0;
  }
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this, filename, fourcc, fps, frameSize, isColor);
}

bool cv::VideoWriter::isOpened() const {
  static const auto real =
      korvane_test::opencv_calls::Real<bool (*)(const cv::VideoWriter*)>("_ZNK2cv11VideoWriter8isOpenedEv");
  if (auto value = Take({Function::WriterIsOpened, {}, {}})) return *value != 0;
  korvane_test::opencv_calls::Forwarding forwarding;
  return real(this);
}

void cv::VideoWriter::release() {
  static const auto real =
      korvane_test::opencv_calls::Real<void (*)(cv::VideoWriter*)>("_ZN2cv11VideoWriter7releaseEv");
  if (Take({Function::WriterRelease, {}, {}})) return;
  korvane_test::opencv_calls::Forwarding forwarding;
  real(this);
}

void cv::VideoWriter::write(cv::InputArray image) {
  static const auto real = korvane_test::opencv_calls::Real<void (*)(cv::VideoWriter*, cv::InputArray)>(
      "_ZN2cv11VideoWriter5writeERKNS_11_InputArrayE");
  cv::Mat header = image.getMat();
  if (Take({Function::WriterWrite,
            {},
            {double(header.cols), double(header.rows), double(header.type())},
            header.data})) {
    return;
  }
  korvane_test::opencv_calls::Forwarding forwarding;
  real(this, image);
}
