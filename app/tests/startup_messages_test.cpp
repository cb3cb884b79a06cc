/*
 * Checks StartupMessages against a table of engine start reports: each row gives an
 * EngineStartReport and the exact messages the user must see, in order. An empty list means a
 * quiet start. The rows include a running engine, a missing engine file, an engine that cannot be
 * started, an engine that ended without a status, and the AVX check.
 */
#include "app/startup_messages.h"

#include <gtest/gtest.h>

TEST(StartupMessages, DecisionTable) {
  // This is the text expected in the rows named "avx without verdict". When the engine file is
  // also gone, it comes before the not-found message.
  const std::string avx2 = "Use another library for processors without AVX2 support";
  struct Case {
    const char* name;
    EngineStartReport report;
    std::vector<std::string> expected;
  } cases[] = {
      {"engine reports noAVX", {true, 2, true, "", "", ""}, {}},
      {"engine reports avxyes", {true, 1, true, "", "", ""}, {}},
      {"silent engine still running", {true, -1, true, "", "", ""}, {}},
      {"avx without verdict", {true, 0, false, "", "exit code 0", "[[status]AVX"}, {avx2}},
      {"engine file missing", {false, -1, false, "No such file or directory", "", ""}, {"pelvanor64 not found"}},
      {"cannot be started",
       {true, -1, false, "Permission denied", "", ""},
       {"pelvanor64 could not be started: Permission denied"}},
      {"ended without status",
       {true, -1, false, "", "exit code 127", "pelvanor64: error while loading shared libraries"},
       {"pelvanor64 ended without reporting its status (exit code 127): pelvanor64: error while loading shared libraries"}},
      {"ended quietly", {true, -1, false, "", "signal 9", ""}, {"pelvanor64 ended without reporting its status (signal 9)"}},
      {"another engine process runs", {true, -1, true, "", "exit code 0", ""}, {}},
      {"avx without verdict and file gone", {false, 0, false, "", "", ""}, {avx2, "pelvanor64 not found"}},
  };
  for (const auto& c : cases) {
    // The row's name is attached to any failure, so a broken row is found by name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StartupMessages(c.report), c.expected);
  }
}
