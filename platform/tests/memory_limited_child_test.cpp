// The limited child tells apart work that succeeds, fails, outgrows its memory bound or hangs.
#include "platform/tests/memory_limited_child.h"

#include <gtest/gtest.h>

#include <vector>

using pelvanor::testing::ChildEnd;
using pelvanor::testing::Describe;
using pelvanor::testing::RunUnderLimits;

TEST(MemoryLimitedChild, TellsHowTheWorkEnded) {
  // 64 MB that the child's address space may grow by (64 << 20 bytes).
  constexpr std::size_t kBound = 64u << 20;
  const auto touchBytes = [](std::size_t n) {
    std::vector<char> bytes(n, 1);
    return bytes[n / 2] == 1;
  };
  // 8 MB stays well within the 64 MB growth, so the work ends normally.
  EXPECT_EQ(RunUnderLimits(kBound, 20, [&] { return touchBytes(8u << 20); }), ChildEnd::WorkSucceeded);
  EXPECT_EQ(RunUnderLimits(kBound, 20, [] { return false; }), ChildEnd::WorkFailed);
  // With a 1-second alarm, the default SIGALRM action kills the spinning child; the volatile flag
  // keeps the loop from being removed.
  EXPECT_EQ(RunUnderLimits(kBound, 1, [] {
              for (volatile bool forever = true; forever;) {
              }
              return true;
            }),
            ChildEnd::TimedOut);
#ifndef PELVANOR_ADDRESS_SANITIZER
  // 256 MB is four times the bound, so the vector's allocation throws std::bad_alloc under the
  // RLIMIT_AS limit, which is set only in builds without the sanitizer.
  const ChildEnd tooBig = RunUnderLimits(kBound, 20, [&] { return touchBytes(kBound * 4); });
  EXPECT_EQ(tooBig, ChildEnd::OutOfMemory) << Describe(tooBig);
#endif
}
