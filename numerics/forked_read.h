#pragma once
// A read of outside data by a library that may fail on damaged input (over-read, crash, endless
// loop): the library runs in a forked child that sends its answer back through a pipe, so such a
// failure ends the child and never this program. The child runs only the given function, then
// _exit; it must not touch state shared with other threads (locks held at the fork stay held).

#include <cstddef>
#include <functional>
#include <string>

namespace pelvanor {

struct ForkedReadResult {
  enum class End {
    kExited,     // the child closed the pipe and exited; ExitCode holds its exit code
    kFailed,     // the child ended by a signal, or could not be started
    kTimedOut,   // the child stayed silent too long; it was killed
    kTooLarge,   // the child sent more than allowed; it was killed
    kCancelled,  // keepGoing said stop; the child was killed
  };
  End Ended = End::kFailed;
  int ExitCode = -1;
  std::string Bytes;  // what the child wrote, whatever its end
};

// Writes the size bytes at data whole to fd; false on a write error.
bool WriteAllToFd(int fd, const void* data, std::size_t size);

// Runs child(fd) in a forked child; it writes its answer to fd and returns its exit code. A child
// silent for silenceMs, or writing more than maxBytes, is killed, and so is one that does not end
// within silenceMs of closing the pipe; keepGoing, when given, is asked about every 100 ms and
// stops the read when it returns false.
ForkedReadResult ReadInForkedChild(const std::function<int(int fd)>& child, int silenceMs, std::size_t maxBytes,
                                   const std::function<bool()>& keepGoing = {});

}  // namespace pelvanor
