#pragma once
// The engine's status lines on its standard output, read by the main program through a pipe:
// "[[status]" + text, "[[step] " + percentage (+ a blank), "[[mdupdate]" and "[[endcalculation]".
// Each line ends with "\n" and is written with one system call, so it reaches the pipe at once and
// lines of different threads never mix.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Text of a number in a status line:
//  - 123456789 (MissingValue): "*"; NaN: "nan"; infinities: "inf" / "-inf";
//  - an integral value: its integer digits, no decimal point ("0" for -0.0);
//  - otherwise fixed point with decimals + e digits after the point, rounded, where e = 0 when
//    extra is false; when extra is true e = ceil(-log10 |x|) for |x| < 1, else 1.
// Negative decimals count as 0.
std::string FormatStatusNumber(double x, int decimals, bool extra);

// Writer of status lines to one file descriptor (standard output by default). Thread-safe.
// A line that finds the pipe's read end closed (EPIPE; SIGPIPE must be ignored) calls onReaderGone
// once, from the writing thread: the reader is gone and nobody can be told anything more. Other
// write errors are ignored.
class StatusLines {
 public:
  explicit StatusLines(int fd = 1, std::function<void()> onReaderGone = {})
      : fd_(fd), onReaderGone_(std::move(onReaderGone)) {}

  // "[[status]" + text.
  void Status(std::string_view text);
  // "[[step] " + FormatStatusNumber(percent, decimals, true), plus a blank when trailingBlank.
  void Step(double percent, int decimals, bool trailingBlank = true);
  // "[[mdupdate]": a new result file is in place.
  void ModelUpdate();
  // "[[endcalculation]": the task is finished.
  void EndCalculation();
  // True when the lines can no longer reach anyone: the read end of the pipe has been closed (the
  // main program is gone), whether or not a line has been written since. False for other kinds of
  // output and for no output at all.
  bool ReaderGone() const;

 private:
  void WriteLine(std::string line);

  int fd_;
  std::function<void()> onReaderGone_;
  std::atomic<bool> writeFoundReaderGone_{false};
  std::mutex mutex_;
};

}  // namespace engine
