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
#include <string_view>

namespace pelvanor {

struct ForkedReadResult {
  enum class End {
    kExited,     // the child closed the pipe and exited; ExitCode holds its exit code
    kSignalled,  // the child was ended by a signal; Signal holds it
    kFailed,     // the child could not be started, or its pipe failed
    kTimedOut,   // the child stayed silent too long; it was killed
    kTooLarge,   // the child sent more than allowed; it was killed
    kCancelled,  // keepGoing said stop; the child was killed
    kOutOfMemory,  // the child reached its memory bound (std::bad_alloc, or kChildOutOfMemory)
  };
  End Ended = End::kFailed;
  int ExitCode = -1;
  int Signal = 0;
  std::string Bytes;  // what the child wrote, whatever its end (unless it was taken as it came)
};

// The bounds of a forked read: a child silent for SilenceMs is killed, and so is one whose answer
// passes MaxBytes; its address space may grow by GrowthBytes (when kChildMemoryBounded).
struct ForkedReadLimits {
  int SilenceMs;
  std::size_t MaxBytes;
  std::size_t GrowthBytes;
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

// The reason of a read that would need more than growthBytes, for the caller's message: "reading
// it needs more than <n> MB of memory".
std::string OutOfMemoryReason(std::size_t growthBytes);

// Why a read gave no answer, for the caller's message about the file ("<file> cannot be read: "
// and this): "reading it needs more than <growth> MB of memory", "it is too large: its content
// takes more than <max> MB", "its reader timed out, giving no answer within <silence> s", "its
// reader was ended by signal <n> (<what the signal is>)", "its reader could not be started or its
// answer could not be read" or "the read was cancelled"; empty for a child that exited by itself, whose exit code tells the rest.
std::string ForkedReadFailure(const ForkedReadResult& result, const ForkedReadLimits& limits);

// Writes the size bytes at data whole to fd; false on a write error.
bool WriteAllToFd(int fd, const void* data, std::size_t size);

// Runs child(fd) in a forked child under limits; it writes its answer to fd and returns its exit
// code. A child that does not end within SilenceMs of closing the pipe is killed as a silent one;
// keepGoing, when given, is asked about every 100 ms and stops the read when it returns false.
// take, when given, gets the answer piece by piece as it comes instead of Bytes, so that the
// caller can decode it without holding it whole.
ForkedReadResult ReadInForkedChild(const std::function<int(int fd)>& child, const ForkedReadLimits& limits,
                                   const std::function<bool()>& keepGoing = {},
                                   const std::function<void(std::string_view)>& take = {});

}  // namespace pelvanor
