/*
 * Checks that processes are matched by the full path of their executable and not by its file name
 * alone, and that a process still counts after its executable file has been removed from disk.
 * Each test starts its processes through ChildProcess with the argument 30 for /bin/sleep, so they
 * run long enough to be scanned and ended.
 */
#include "platform/process_scan.h"
#include "platform/child_process.h"
#include "temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

// Copies of /bin/sleep named like the engine stand in for leftover engines.
TEST(ProcessScan, FindsAndEndsOnlyProcessesOfTheExactFile) {
  TempFolder ours, theirs;
  auto engine = ours.Path() / "pelvanor64";
  // Same file name in another folder, so a match by name alone would also find this process.
  auto sameName = theirs.Path() / "pelvanor64";
  std::filesystem::copy_file("/bin/sleep", engine);
  std::filesystem::copy_file("/bin/sleep", sameName);

  ChildProcess leftover, other;
  ASSERT_TRUE(leftover.Start(engine.string(), {"30"}, {}));
  ASSERT_TRUE(other.Start(sameName.string(), {"30"}, {}));

  auto found = FindProcessesByExecutable(engine.string());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], leftover.Pid());

  EXPECT_EQ(TerminateProcessesByExecutable(engine.string(), 3, 500), 0);
  EXPECT_TRUE(leftover.WaitForExit(2000));
  EXPECT_FALSE(IsProcessRunning(engine.string()));
  // The copy in the other folder survives, which shows the scan compares whole paths.
  EXPECT_TRUE(other.IsRunning());
  EXPECT_TRUE(other.Terminate(1000));
}

TEST(ProcessScan, AFileReplacedOnDiskStillCounts) {
  TempFolder folder;
  auto engine = folder.Path() / "pelvanor64";
  std::filesystem::copy_file("/bin/sleep", engine);
  ChildProcess leftover;
  ASSERT_TRUE(leftover.Start(engine.string(), {"30"}, {}));
  // The running process keeps its executable's image although its path no longer exists on disk.
  std::filesystem::remove(engine);
  EXPECT_TRUE(IsProcessRunning(engine.string()));
  // Also ends the leftover here, so it does not keep running after the test.
  EXPECT_EQ(TerminateProcessesByExecutable(engine.string(), 2, 500), 0);
}
