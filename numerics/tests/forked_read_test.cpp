#include "numerics/forked_read.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pelvanor {
namespace {

using End = ForkedReadResult::End;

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the silent children wait out the short bound; one that ends by itself is given time to
    // do so (a crash report under the sanitizers takes a while on a busy machine).
    const int silenceMs = c.ended == End::kTimedOut ? 400 : 10000;
    const ForkedReadResult r = ReadInForkedChild(c.child, silenceMs, 64);
    EXPECT_EQ(r.Ended, c.ended);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    if (c.ended != End::kTooLarge) {
      EXPECT_EQ(r.Bytes, c.bytes);
    }
  }
}

TEST(ReadInForkedChild, ACancelledReadStopsTheChild) {
  int asked = 0;
  const ForkedReadResult r = ReadInForkedChild([](int) { return ::sleep(30); }, 10000, 64, [&] { return ++asked < 3; });
  EXPECT_EQ(r.Ended, End::kCancelled);
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace pelvanor
