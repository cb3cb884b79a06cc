#pragma once
// The engine's status lines as read from its output pipe: tokens, their actions, and the start-up
// verdict on vector instructions.
//
// Every engine line begins with "[[". A token starts at a "[" and runs up to and including the next
// "[" that stands more than two characters after the token's first "[" (so the doubled "[[" stays in
// one token), or to the end of the text. Markers: "step]" (progress), "tatus]" (status text),
// "update]" (a result file is ready), "dcalculat" (the task has ended).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tokens of a text, in order; text before the first "[" belongs to none.
std::vector<std::string_view> SplitStatusTokens(std::string_view text);

// The progress value of a "step]" token: the text after the token's first "]" (a final "]" and then
// a final "[" read as blanks) split at blanks, tabs and line breaks, the first "," of a number read
// as "."; when it holds exactly one number x with 0 <= x < 100, x rounded half to even. Nothing for
// other tokens or values.
std::optional<int> StepTokenValue(std::string_view token);

// The status text of a "tatus]" token: the text after the token's first "]" when it is longer than
// one character, a final "]" and then a final "[" replaced by a blank, trailing blanks and line
// breaks removed. Nothing for other tokens.
std::optional<std::string> StatusTokenText(std::string_view token);

// The iteration N of the engine's end-of-iteration status text "Done 100%, Iter N, RMS x": the
// result announced by the next update line is that iteration's model. Nothing for other texts
// (the search's "Smoothing factor optimization ... Iter N" among them).
std::optional<int> IterationDoneNumber(std::string_view statusText);

// Moves the progress gauge for a step value: only forward, or back to 0. Returns true when the
// gauge changed position or was set to 0.
bool MoveGauge(int& gauge, int value);

struct PipeAction {
  enum Kind { Step, Status, Update } kind;
  int step = 0;      // Step: the value
  std::string text;  // Status: the text
};

// What one block of output asks for: its tokens' actions in order, and whether the task ended.
struct PipeBlock {
  std::vector<PipeAction> actions;
  bool done = false;
};

// Reads the actions of a block of complete lines. Each token gives at most one action per marker
// ("step]", "tatus]", "update]"); done is set when "dcalculat" occurs anywhere in the block.
PipeBlock ParseStatusBlock(std::string_view block);

// Joins pipe reads into blocks of complete lines, so that a line split between two reads is read
// whole. A partial line longer than 4096 bytes is passed on as it is.
class StatusLineAssembler {
public:
  // Adds a chunk as read; returns the complete lines now available (possibly empty).
  std::string Take(std::string_view chunk);
  // The unfinished rest, at the end of the output.
  std::string Flush();

private:
  std::string pending_;
};

// The start-up verdict on vector instructions from the engine's first status lines.
// Result: -1 no verdict yet, 0 a status mentioned "avx" without a verdict, 1 "avxyes", 2 "avxno" or
// "noavx" (compared without case).
class AvxProbe {
public:
  // Reads a block; returns true once the verdict is final (1 or 2).
  bool Feed(std::string_view block);
  int Result() const { return result_; }

private:
  int result_ = -1;
};
