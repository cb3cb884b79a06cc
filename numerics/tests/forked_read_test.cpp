#include "numerics/forked_read.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanor {
namespace {

using End = ForkedReadResult::End;

constexpr std::size_t kGrowthBytes = std::size_t{64} << 20;

#ifdef PELVANOR_ADDRESS_SANITIZER
// The sanitizer reports the fault and aborts (abort_on_error).
constexpr const char* kFaultEnd = "its reader was ended by signal 6 (Aborted)";
#else
constexpr const char* kFaultEnd = "its reader was ended by signal 11 (Segmentation fault)";
#endif

int Answer(int fd, const std::string& text, int code) { return WriteAllToFd(fd, text.data(), text.size()) ? code : 99; }

// Every end is read as what it is, and named so in the caller's message.
TEST(ReadInForkedChild, EveryWayAChildCanEnd) {
  struct Case {
    const char* name;
    std::function<int(int)> child;
    End ended;
    int exitCode;
    std::string bytes;
    std::string failure;  // ForkedReadFailure
  };
  const Case cases[] = {
      {"answers and exits", [](int fd) { return Answer(fd, "table", 3); }, End::kExited, 3, "table", ""},
      {"crashes after a partial answer",
       [](int fd) {
         Answer(fd, "ta", 0);
         ::raise(SIGSEGV);
         return 0;
       },
       End::kSignalled, -1, "ta", kFaultEnd},
      {"is killed", [](int) { return ::raise(SIGKILL); }, End::kSignalled, -1, "", "its reader was ended by signal 9 (Killed)"},
      {"aborts", [](int) -> int { std::abort(); }, End::kSignalled, -1, "", "its reader was ended by signal 6 (Aborted)"},
      {"stays silent", [](int) { return ::sleep(30); }, End::kTimedOut, -1, "",
       "its reader timed out, giving no answer within 1 s"},
      {"closes the pipe and hangs",
       [](int fd) {
         ::close(fd);
         return ::sleep(30);
       },
       End::kTimedOut, -1, "", "its reader timed out, giving no answer within 1 s"},
      {"answers too much", [](int fd) { return Answer(fd, std::string(100, 'x'), 0); }, End::kTooLarge, -1, "",
       "it is too large: its content takes more than 0 MB"},
      {"says its library ran out of memory", [](int fd) { return Answer(fd, "ta", kChildOutOfMemory); },
       End::kOutOfMemory, kChildOutOfMemory, "ta", "reading it needs more than 64 MB of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the silent children wait out the short bound; one that ends by itself is given time to
    // do so (a crash report under the sanitizers takes a while on a busy machine).
    const ForkedReadLimits limits{c.ended == End::kTimedOut ? 400 : 10000, 64, kGrowthBytes};
    const ForkedReadResult r = ReadInForkedChild(c.child, limits);
    EXPECT_EQ(r.Ended, c.ended);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    if (c.ended != End::kTooLarge) {
      EXPECT_EQ(r.Bytes, c.bytes);
    }
    EXPECT_EQ(ForkedReadFailure(r, limits), c.failure);
  }
}

// An answer taken as it comes goes to the caller piece by piece, all of it, and is not kept; the
// bound counts what was taken.
TEST(ReadInForkedChild, AnAnswerTakenAsItComesIsNotKept) {
  const std::string answer(1 << 20, 'x');
  for (const std::size_t maxBytes : {answer.size(), answer.size() - 1}) {
    SCOPED_TRACE(maxBytes);
    std::string taken;
    std::size_t pieces = 0;
    const ForkedReadResult r =
        ReadInForkedChild([&](int fd) { return Answer(fd, answer, 0); }, {10000, maxBytes, kGrowthBytes}, {},
                          [&](std::string_view bytes) { taken += bytes, ++pieces; });
    EXPECT_EQ(r.Ended, maxBytes == answer.size() ? End::kExited : End::kTooLarge);
    EXPECT_TRUE(r.Bytes.empty());
    if (r.Ended == End::kExited) {
      EXPECT_EQ(taken, answer);
      EXPECT_GT(pieces, 1u);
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
        {10000, 64, kGrowthBytes});
    EXPECT_EQ(r.Ended, c.ended);
  }
}

TEST(ReadInForkedChild, ACancelledReadStopsTheChild) {
  int asked = 0;
  const ForkedReadResult r =
      ReadInForkedChild([](int) { return ::sleep(30); }, {10000, 64, kGrowthBytes}, [&] { return ++asked < 3; });
  EXPECT_EQ(r.Ended, End::kCancelled);
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace pelvanor
