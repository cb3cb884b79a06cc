/*
 * Tests of ChildProcess, each on a real program: the child's output and error streams arrive
 * together through Read, arguments reach it unchanged and without a shell, a failed start reports
 * its errno, and no open file besides the standard ones is passed on. Start takes the program, its
 * arguments and a working folder (empty means unchanged). After a child ends, EndDescription
 * reports it as "exit code N" or "signal N".
 */
#include "platform/child_process.h"
#include "temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Read adds to out and is called until it reports End; a Timeout or a result with data just loops
// again, so this only returns once the child's output is closed.
std::string ReadToEnd(ChildProcess& child) {
  std::string out;
  while (child.Read(out, 1023, 5000) != ChildProcess::ReadResult::End) {
  }
  return out;
}
}  // namespace

// The flush before writing to stderr fixes the order within the shared pipe as "out;" then "err".
TEST(ChildProcess, OutputAndErrorShareOnePipeAndTheChildIsReaped) {
  ChildProcess child;
  ASSERT_TRUE(child.Start("/usr/bin/python3",
                          {"-c", "import sys; sys.stdout.write('out;'); sys.stdout.flush(); "
                                 "sys.stderr.write('err'); sys.exit(3)"},
                          {}));
  EXPECT_EQ(ReadToEnd(child), "out;err");
  EXPECT_TRUE(child.WaitForExit(5000));
  EXPECT_EQ(child.EndDescription(), "exit code 3");
}

// No shell takes part: "$(touch x); *" comes back verbatim and no file x appears; the third
// argument of Start becomes the child's current folder.
TEST(ChildProcess, ArgumentsAreNotInterpretedAndTheFolderIsSet) {
  TempFolder folder;
  ChildProcess child;
  ASSERT_TRUE(child.Start("/usr/bin/python3",
                          {"-c", "import os, sys; print(os.getcwd()); print(sys.argv[1])", "$(touch x); *"},
                          folder.Path().string()));
  EXPECT_EQ(ReadToEnd(child), folder.Path().string() + "\n$(touch x); *\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "x"));
}

// Read on a child that never started returns End at once, even with a wait of 0.
TEST(ChildProcess, MissingProgramReportsWhy) {
  ChildProcess child;
  EXPECT_FALSE(child.Start("/nonexistent/pelvanor64", {}, {}));
  EXPECT_EQ(child.StartError(), ENOENT);
  std::string out;
  EXPECT_EQ(child.Read(out, 100, 0), ChildProcess::ReadResult::End);
  EXPECT_FALSE(child.IsRunning());
}

// A 50 wait on a child that prints nothing ends in Timeout while it keeps running; Terminate ends
// it by signal 15.
TEST(ChildProcess, SilentChildTimesOutAndCanBeTerminated) {
  ChildProcess child;
  ASSERT_TRUE(child.Start("/bin/sleep", {"30"}, {}));
  std::string out;
  EXPECT_EQ(child.Read(out, 100, 50), ChildProcess::ReadResult::Timeout);
  EXPECT_TRUE(child.IsRunning());
  EXPECT_TRUE(child.Terminate(1000));
  EXPECT_EQ(child.EndDescription(), "signal 15");
}

// open without O_CLOEXEC leaves fd inheritable, and the check that it is at least 3 keeps it off
// stdin, stdout and stderr, so the reply "closed" shows that Start closes it in the child.
TEST(ChildProcess, TheChildGetsNoOtherOpenFile) {
  TempFolder folder;
  int fd = ::open(folder.File("open.txt").c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable
  ASSERT_GE(fd, 3);
  ChildProcess child;
  ASSERT_TRUE(child.Start("/usr/bin/python3",
                          {"-c", "import os, sys\ntry:\n os.fstat(int(sys.argv[1])); print('open')\n"
                                 "except OSError:\n print('closed')",
                           std::to_string(fd)},
                          {}));
  EXPECT_EQ(ReadToEnd(child), "closed\n");
  ::close(fd);
}
