/*
 * Tests the parsing of the engine's status output. SplitStatusTokens cuts the raw text into tokens
 * that each start at a doubled bracket. StepTokenValue, StatusTokenText and IterationDoneNumber
 * each read a single token or text. ParseStatusBlock turns a whole block into step, status and
 * update actions plus a done flag. StatusLineAssembler holds back unfinished lines between reads,
 * so pieces passed through it and then parsed give the same actions as the whole output. MoveGauge
 * and AvxProbe keep state across calls.
 */
#include "app/status_pipe.h"

#include <gtest/gtest.h>

namespace {
// Flattens a block's actions into one string, with "done" appended when the block ends the
// calculation, so a whole action list is compared in a single expectation.
std::string Describe(const PipeBlock& block) {
  std::string out;
  for (const auto& a : block.actions) {
    if (a.kind == PipeAction::Step) out += "step " + std::to_string(a.step) + ";";
    if (a.kind == PipeAction::Status) out += "status '" + a.text + "';";
    if (a.kind == PipeAction::Update) out += "update;";
  }
  return out + (block.done ? "done" : "");
}
}  // namespace

// Text before the first doubled bracket is dropped. Each token runs on to the first bracket of the
// next token's pair, so the next token still begins with both brackets. Text without any doubled
// bracket gives no tokens.
TEST(StatusPipe, TokensKeepTheDoubledBracketTogether) {
  auto tokens = SplitStatusTokens("junk[[step] 45 \n[[status]x\n[[mdupdate]");
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], "[[step] 45 \n[");
  EXPECT_EQ(tokens[1], "[[status]x\n[");
  EXPECT_EQ(tokens[2], "[[mdupdate]");
  EXPECT_TRUE(SplitStatusTokens("no brackets").empty());
}

// Values from 0 to 99 are taken and 100 or -1 are refused. Halves go to the even neighbour, with a
// comma read as a decimal point: 2.5 gives 2 and 3,5 gives 4. A second number refuses the token,
// while other trailing words do not.
TEST(StatusPipe, StepValues) {
  struct Case { const char* token; std::optional<int> value; } cases[] = {
      {"[[step] 45 ", 45},        {"[[step] 45 [", 45},       {"[[step] 45\r\n[", 45},
      {"[[step] 45\n", 45},       {"[[step] 0 ", 0},          {"[[step] 99.4 ", 99},
      {"[[step] 2.5 ", 2},        {"[[step] 3,5 ", 4},        {"[[step] 100 ", std::nullopt},
      {"[[step] -1 ", std::nullopt}, {"[[step] 4 5 ", std::nullopt}, {"[[step] abc ", std::nullopt},
      {"[[step] 7 x ", 7},        {"[[step]", std::nullopt},  {"[[status]45", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(StepTokenValue(c.token), c.value);
  }
}

// The text ends at the line break or at a bracket, with CR LF removed. A token with neither ending
// is unfinished and gives nothing.
TEST(StatusPipe, StatusTexts) {
  struct Case { const char* token; std::optional<std::string> text; } cases[] = {
      {"[[status]inversion done\n[", "inversion done"},
      {"[[status]Iteration 3 RMS 1.2\r\n[", "Iteration 3 RMS 1.2"},
      {"[[status]ab]", "ab"},
      {"[[status]x", std::nullopt},
      {"[[status]x[", "x"},
      {"[[step] 4 ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(StatusTokenText(c.token), c.text);
  }
}

// Only text starting "Done 100%, Iter" followed by a positive whole number gives that number. A
// number of 0, a missing number or one with letters attached give nothing.
TEST(StatusPipe, IterationDoneNumbers) {
  struct Case { const char* text; std::optional<int> iteration; } cases[] = {
      {"Done 100%, Iter 1, RMS 12.3", 1},
      {"Done 100%, Iter 148, RMS *", 148},
      {"Done 100%, Iter 7", 7},
      {"Smoothing factor optimization 40%  Iter 3", std::nullopt},
      {"Iteration 3", std::nullopt},
      {"inversion done", std::nullopt},
      {"Done 100%, Iter , RMS 1", std::nullopt},
      {"Done 100%, Iter 0, RMS 1", std::nullopt},
      {"Done 100%, Iter 3x, RMS 1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IterationDoneNumber(c.text), c.iteration);
  }
}

// A move is taken only if it goes forward or back to 0, and the return says whether the gauge was
// set. 45 after 45 is refused, but 0 after 0 is taken.
TEST(StatusPipe, GaugeMovesForwardOrBackToZero) {
  int gauge = 0;
  EXPECT_TRUE(MoveGauge(gauge, 45));
  EXPECT_EQ(gauge, 45);
  EXPECT_FALSE(MoveGauge(gauge, 30));
  EXPECT_EQ(gauge, 45);
  EXPECT_FALSE(MoveGauge(gauge, 45));
  EXPECT_TRUE(MoveGauge(gauge, 0));
  EXPECT_EQ(gauge, 0);
  EXPECT_TRUE(MoveGauge(gauge, 0));
}

// mdupdate becomes an update action and endcalculation sets done. A step of 100 and an empty
// status add no action at all.
TEST(StatusPipe, SeveralTokensInOneBlock) {
  EXPECT_EQ(Describe(ParseStatusBlock("[[status]inversion done\n[[mdupdate]\n[[endcalculation]\n")),
            "status 'inversion done';update;done");
  EXPECT_EQ(Describe(ParseStatusBlock("[[step] 10 \n[[step] 20 \n[[status]Iter 2\n")), "step 10;step 20;status 'Iter 2';");
  EXPECT_EQ(Describe(ParseStatusBlock("[[step] 100 \n[[status]\n")), "");
}

// The same output read in pieces split anywhere gives the same actions as read whole.
TEST(StatusPipe, ChunksSplitAnywhereGiveTheSameActions) {
  // Every split point a and every second split b from a in steps of 7 is tried. Each case feeds
  // three pieces through one assembler, parses what each Take returns and appends the actions, for
  // example a = 3 and b = 10 cutting inside the first step token.
  const std::string output =
      "[[step] 45 \n[[step] 30 \n[[status]iteration 1\n[[mdupdate]\n[[step] 0 \n"
      "[[status]inversion done\n[[endcalculation]\n";
  const std::string whole = Describe(ParseStatusBlock(output));
  ASSERT_EQ(whole, "step 45;step 30;status 'iteration 1';update;step 0;status 'inversion done';done");
  for (size_t a = 0; a <= output.size(); ++a) {
    for (size_t b = a; b <= output.size(); b += 7) {
      StatusLineAssembler assembler;
      PipeBlock joined;
      for (auto piece : {output.substr(0, a), output.substr(a, b - a), output.substr(b)}) {
        PipeBlock block = ParseStatusBlock(assembler.Take(piece));
        joined.actions.insert(joined.actions.end(), block.actions.begin(), block.actions.end());
        joined.done = joined.done || block.done;
      }
      SCOPED_TRACE(std::to_string(a) + "," + std::to_string(b));
      ASSERT_EQ(Describe(joined), whole);
    }
  }
}

// A partial line is held back until Flush returns it. A 5000-character piece without a line end is
// passed on at once instead of being kept.
TEST(StatusPipe, AssemblerPassesOnAnOverlongPartialLine) {
  StatusLineAssembler assembler;
  EXPECT_EQ(assembler.Take("[[status]abc"), "");
  EXPECT_EQ(assembler.Flush(), "[[status]abc");
  std::string longLine(5000, 'x');
  EXPECT_EQ(assembler.Take(longLine), longLine);
}

// Result is -1 when nothing usable has arrived, 0 after a bare "AVX" answer, 1 after "avxyes" and
// 2 after "noAVX" or "AVXNO". Feed returns true once the verdict is final.
TEST(StatusPipe, AvxProbe) {
  struct Case { std::vector<std::string> blocks; int result; bool final; } cases[] = {
      {{"[[status]AVX\n", "[[status]noAVX\n"}, 2, true},
      {{"[[status]AVX\n[[status]noAVX\n"}, 2, true},
      {{"[[status]AVX\n"}, 0, false},
      {{"[[status]avxyes\n"}, 1, true},
      {{"[[status]AVXNO\n"}, 2, true},
      {{"[[step] 5 \n", "hello\n"}, -1, false},
      {{"[[status]av\n"}, -1, false},
  };
  for (const auto& c : cases) {
    AvxProbe probe;
    bool final = false;
    // Feed is called before the OR, so every block is fed even after an earlier one was final.
    for (const auto& b : c.blocks) final = probe.Feed(b) || final;
    EXPECT_EQ(probe.Result(), c.result) << c.blocks[0];
    EXPECT_EQ(final, c.final) << c.blocks[0];
  }
}
