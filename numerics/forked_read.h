#pragma once
// A read of outside data by a library that may fail on damaged input (over-read, crash, endless
// loop): the library runs in a forked child that sends its answer back through a pipe, so such a
// failure ends the child and never this program. The child runs only the given function, then
// _exit; it must not touch state shared with other threads (locks held at the fork stay held).
// The child's address space may grow only by a bound the caller gives, so a file that unpacks to
// more than it should ends the child instead of taking the machine's memory.

#include <cstddef>
#include <cstdint>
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
    kOutOfMemory,  // the child reached its memory bound (std::bad_alloc, or kChildOutOfMemory)
  };
  End Ended = End::kFailed;
  int ExitCode = -1;
  std::string Bytes;  // what the child wrote, whatever its end
};

#if defined(__SANITIZE_ADDRESS__)
#define PELVANOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELVANOR_ADDRESS_SANITIZER 1
#endif
#endif
// Whether a forked child's memory is bounded: not in builds with the address sanitizer, which
// reserve terabytes of address space.
#ifdef PELVANOR_ADDRESS_SANITIZER
inline constexpr bool kChildMemoryBounded = false;
#else
inline constexpr bool kChildMemoryBounded = true;
#endif

// The exit code of a child whose library reports that it ran out of memory.
inline constexpr int kChildOutOfMemory = 125;

// How far a reader's address space may grow: eight times the bytes it reads and 64 MB, besides
// what it decodes (decodedBytes).
inline std::size_t ReaderMemoryBytes(std::uint64_t fileBytes, std::uint64_t decodedBytes) {
  return static_cast<std::size_t>(8 * fileBytes + (std::uint64_t{64} << 20) + decodedBytes);
}

// The reason of a read that ended kOutOfMemory, for the caller's message: "reading it needs more
// than <n> MB of memory".
std::string OutOfMemoryReason(std::size_t growthBytes);

// Writes the size bytes at data whole to fd; false on a write error.
bool WriteAllToFd(int fd, const void* data, std::size_t size);

// Runs child(fd) in a forked child whose address space may grow by growthBytes (when
// kChildMemoryBounded); it writes its answer to fd and returns its
// exit code. A child silent for silenceMs, or writing more than maxBytes, is killed, and so is one that does not end
// within silenceMs of closing the pipe; keepGoing, when given, is asked about every 100 ms and
// stops the read when it returns false.
ForkedReadResult ReadInForkedChild(const std::function<int(int fd)>& child, int silenceMs, std::size_t maxBytes,
                                   std::size_t growthBytes, const std::function<bool()>& keepGoing = {});

}  // namespace pelvanor
