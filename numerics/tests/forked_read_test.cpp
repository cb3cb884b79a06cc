#include "numerics/forked_read.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pelvanor {
namespace {

using End = ForkedReadResult::End;

constexpr std::size_t kGrowthBytes = std::size_t{64} << 20;

int Answer(int fd, const std::string& text, int code) { return WriteAllToFd(fd, text.data(), text.size()) ? code : 99; }

TEST(ReadInForkedChild, EveryWayAChildCanEnd) {
  struct Case {
    const char* name;
    std::function<int(int)> child;
    End ended;
    int exitCode;
    std::string bytes;
  };
  const Case cases[] = {
      {"answers and exits", [](int fd) { return Answer(fd, "table", 3); }, End::kExited, 3, "table"},
      {"crashes after a partial answer",
       [](int fd) {
         Answer(fd, "ta", 0);
         ::raise(SIGSEGV);
         return 0;
       },
       End::kFailed, -1, "ta"},
      {"aborts", [](int) -> int { std::abort(); }, End::kFailed, -1, ""},
      {"stays silent", [](int) { return ::sleep(30); }, End::kTimedOut, -1, ""},
      {"closes the pipe and hangs",
       [](int fd) {
         ::close(fd);
         return ::sleep(30);
       },
       End::kTimedOut, -1, ""},
      {"answers too much", [](int fd) { return Answer(fd, std::string(100, 'x'), 0); }, End::kTooLarge, -1, ""},
      {"says its library ran out of memory", [](int fd) { return Answer(fd, "ta", kChildOutOfMemory); },
       End::kOutOfMemory, kChildOutOfMemory, "ta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the silent children wait out the short bound; one that ends by itself is given time to
    // do so (a crash report under the sanitizers takes a while on a busy machine).
    const int silenceMs = c.ended == End::kTimedOut ? 400 : 10000;
    const ForkedReadResult r = ReadInForkedChild(c.child, silenceMs, 64, kGrowthBytes);
    EXPECT_EQ(r.Ended, c.ended);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    if (c.ended != End::kTooLarge) {
      EXPECT_EQ(r.Bytes, c.bytes);
    }
  }
}

// The child may grow by the bound it is given: a vector of twice the bound is refused there, and
// the read says so; one of half the bound is made.
TEST(ReadInForkedChild, TheChildGrowsOnlyByItsBound) {
  if (!kChildMemoryBounded) GTEST_SKIP() << "no memory bound under the address sanitizer";
  const struct {
    std::size_t bytes;
    End ended;
  } cases[] = {{kGrowthBytes / 2, End::kExited}, {2 * kGrowthBytes, End::kOutOfMemory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ForkedReadResult r = ReadInForkedChild(
        [&](int fd) {
          std::vector<char> held(c.bytes, 'x');
          return Answer(fd, std::string(1, held.back()), 0);
        },
        10000, 64, kGrowthBytes);
    EXPECT_EQ(r.Ended, c.ended);
  }
  EXPECT_EQ(OutOfMemoryReason(kGrowthBytes), "reading it needs more than 64 MB of memory");
}

TEST(ReadInForkedChild, ACancelledReadStopsTheChild) {
  int asked = 0;
  const ForkedReadResult r =
      ReadInForkedChild([](int) { return ::sleep(30); }, 10000, 64, kGrowthBytes, [&] { return ++asked < 3; });
  EXPECT_EQ(r.Ended, End::kCancelled);
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace pelvanor
