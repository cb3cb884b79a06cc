/*
 * Tests the status-line writer: number formatting, the text of each line kind, whole lines from
 * concurrent threads, and when the writer reports its reader gone. Capture gives a writer a pipe
 * whose read end a second thread drains, destroys the writer, closes the write end and returns
 * everything read.
 */
#include "engine/status_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(StatusLinesTest, FormatStatusNumberTable) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int decimals;
    bool extra;
    const char* text;
  } cases[] = {
      {123456789, 1, true, "*"},  {50, 0, true, "50"},        {12.34, 0, true, "12.3"},
      {12.34, 1, true, "12.34"},  {0.05, 0, true, "0.05"},    {0.5, 1, true, "0.50"},
      {-2, 1, true, "-2"},        {-0.0, 1, true, "0"},       {12.34, 1, false, "12.3"},
      {-0.004, 0, true, "-0.004"}, {2.0 / 3.0, 1, true, "0.67"}, {100.0 / 9.0, 0, true, "11.1"},
      {std::nan(""), 1, true, "nan"}, {inf, 1, true, "inf"}, {-inf, 0, true, "-inf"},
      {1e20, 1, true, "100000000000000000000"}, {12.34, -3, false, "12"},
  };
  // The rows show what extra does: 12.34 at one decimal prints 12.34 with it and 12.3 without.
  for (const Case& c : cases) EXPECT_EQ(FormatStatusNumber(c.x, c.decimals, c.extra), c.text) << c.x;
  EXPECT_EQ(FormatStatusNumber(5e-324, 1, true).size(), 2u + 1u + 324u);  // "0." and 325 digits
  // Even the largest decimals count gives a string of 403 characters.
  EXPECT_EQ(FormatStatusNumber(0.5, std::numeric_limits<int>::max(), true).size(), 2u + 400u + 1u);
}

// Reads everything written to a pipe by the writer function.
std::string Capture(const std::function<void(StatusLines&)>& write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::string text;
  // The reader drains the pipe while the writer runs, so a write never waits on a full pipe
  // buffer.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(n));
  });
  {
    StatusLines lines(fds[1]);
    write(lines);
  }
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  return text;
}

TEST(StatusLinesTest, LineKinds) {
  const std::string text = Capture([](StatusLines& s) {
    s.Status("Iteration 3");
    s.Step(0, 0);
    // Passing false drops the trailing space, and 12.3456 at one decimal prints as 12.35.
    s.Step(2, 0, false);
    s.Step(12.3456, 1);
    s.ModelUpdate();
    s.EndCalculation();
  });
  EXPECT_EQ(text, "[[status]Iteration 3\n[[step] 0 \n[[step] 2\n[[step] 12.35 \n[[mdupdate]\n[[endcalculation]\n");
}

TEST(StatusLinesTest, LinesOfManyThreadsNeverMix) {
  const std::string text = Capture([](StatusLines& s) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&s, t] {
        for (int i = 0; i < 300; ++i) s.Status("Forward matrix calculation.... thread " + std::to_string(t) + " line " + std::to_string(i));
      });
    for (auto& th : threads) th.join();
  });
  std::istringstream in(text);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    // Every line must start with the prefix and hold no second "[[", so no two writes were spliced
    // into one line.
    ASSERT_EQ(line.rfind("[[status]Forward matrix calculation.... thread ", 0), 0u) << line;
    ASSERT_EQ(line.find("[[", 2), std::string::npos) << line;
  }
  // 2,400 lines means every write arrived as a line of its own.
  EXPECT_EQ(count, 8 * 300);
}

// The main program's end of the pipe closed is the one case in which the lines reach no one.
TEST(StatusLinesTest, ReaderGoneOnlyWhenThePipesReadEndIsClosed) {
  // A writer on descriptor -1 does not report its reader gone.
  EXPECT_FALSE(StatusLines(-1).ReaderGone());
  int lines[2];
  ASSERT_EQ(::pipe(lines), 0);
  int readerGoneCalls = 0;
  StatusLines status(lines[1], [&readerGoneCalls] { ++readerGoneCalls; });
  EXPECT_FALSE(status.ReaderGone());
  status.Status("unread");  // lines waiting in the pipe do not count as a reader gone
  EXPECT_FALSE(status.ReaderGone());
  ::close(lines[0]);
  EXPECT_TRUE(status.ReaderGone());
  // The check alone reports the closed read end without calling the callback.
  EXPECT_EQ(readerGoneCalls, 0);
  // The engine ignores SIGPIPE, so a line written now fails with EPIPE; only the first one reports.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  status.Status("lost");
  status.EndCalculation();
  std::signal(SIGPIPE, previous);
  // The two failed writes call the callback only once.
  EXPECT_EQ(readerGoneCalls, 1);
  ::close(lines[1]);

  const std::string file = testing::TempDir() + "status_lines_file.txt";
  FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  // A regular file never counts as a reader gone.
  EXPECT_FALSE(StatusLines(::fileno(out)).ReaderGone());
  std::fclose(out);
  std::remove(file.c_str());
}

}  // namespace
}  // namespace engine
