/*
 * Parses the engine's output pipe text. StatusLineAssembler joins chunks into complete lines,
 * SplitStatusTokens cuts a block into tokens, and ParseStatusBlock turns each token into step,
 * status and update actions with StepTokenValue and StatusTokenText. AvxProbe reads the same
 * tokens at start-up for its verdict. MoveGauge and IterationDoneNumber interpret the values that
 * the actions carry.
 */
#include "app/status_pipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The token's text after its first "]", or nothing when it has none.
std::optional<std::string> TextAfterBracket(std::string_view token) {
  size_t close = token.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(token.substr(close + 1));
}

void BlankFinalBrackets(std::string& text) {
  if (!text.empty() && text.back() == ']') text.back() = ' ';
  if (!text.empty() && text.back() == '[') text.back() = ' ';
}

std::optional<double> ParseNumberToken(std::string word) {
  // Only the first comma becomes a dot: "2,5" reads 2.5, while "1,2,3" fails.
  if (size_t comma = word.find(','); comma != std::string::npos) word[comma] = '.';
  double value = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be consumed and the value finite, so "40%" and "inf" give nothing.
  if (word.empty() || ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string_view> SplitStatusTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t start = text.find('[');
  while (start != std::string_view::npos) {
    // Searching from start + 3 skips the second "[" of a "[["; the token keeps the next "[", which
    // also begins the next token. Example: "[[step] 5 [[status] ok" gives "[[step] 5 [" and
    // "[[status] ok".
    size_t next = start + 3 <= text.size() ? text.find('[', start + 3) : std::string_view::npos;
    if (next == std::string_view::npos) {
      tokens.push_back(text.substr(start));
      break;
    }
    tokens.push_back(text.substr(start, next - start + 1));
    start = next;
  }
  return tokens;
}

std::optional<int> StepTokenValue(std::string_view token) {
  if (!Contains(token, "step]")) return std::nullopt;
  auto text = TextAfterBracket(token);
  if (!text || text->empty()) return std::nullopt;
  BlankFinalBrackets(*text);
  std::vector<double> numbers;
  size_t pos = 0;
  const char* separators = " \t\r\n";
  while ((pos = text->find_first_not_of(separators, pos)) != std::string::npos) {
    size_t end = text->find_first_of(separators, pos);
    // Words that are not numbers are skipped: " 40 %" yields the single number 40.
    if (auto value = ParseNumberToken(text->substr(pos, end - pos))) numbers.push_back(*value);
    pos = end;
  }
  if (numbers.size() != 1 || numbers[0] < 0 || numbers[0] >= 100) return std::nullopt;
  // Under the default rounding mode 2.5 becomes 2, and 99.6 becomes 100.
  return static_cast<int>(std::nearbyint(numbers[0]));
}

std::optional<std::string> StatusTokenText(std::string_view token) {
  if (!Contains(token, "tatus]")) return std::nullopt;
  auto text = TextAfterBracket(token);
  if (!text || text->size() <= 1) return std::nullopt;
  BlankFinalBrackets(*text);
  // An all-blank text becomes empty (npos + 1 wraps to 0) rather than nothing.
  text->erase(text->find_last_not_of(" \t\r\n") + 1);
  return text;
}

std::optional<int> IterationDoneNumber(std::string_view statusText) {
  constexpr std::string_view kDone = "Done ", kIter = "Iter ";
  if (statusText.substr(0, kDone.size()) != kDone) return std::nullopt;
  const size_t at = statusText.find(kIter);
  if (at == std::string_view::npos) return std::nullopt;
  const char* first = statusText.data() + at + kIter.size();
  const char* last = statusText.data() + statusText.size();
  int iteration = 0;
  const auto [end, ec] = std::from_chars(first, last, iteration);
  // The number must end the text or be followed by a comma: "Done 100%, Iter 7, RMS 3.2" gives 7,
  // and "Iter 0" gives nothing.
  if (ec != std::errc() || iteration < 1 || (end != last && *end != ',')) return std::nullopt;
  return iteration;
}

bool MoveGauge(int& gauge, int value) {
  // With the gauge at 40, value 30 is refused, 0 resets it and 150 sets 100.
  if (value <= gauge && value != 0) return false;
  gauge = std::clamp(value, 0, 100);
  return true;
}

PipeBlock ParseStatusBlock(std::string_view block) {
  PipeBlock result;
  result.done = Contains(block, "dcalculat");
  for (std::string_view token : SplitStatusTokens(block)) {
    if (auto step = StepTokenValue(token)) result.actions.push_back({PipeAction::Step, *step, {}});
    if (auto text = StatusTokenText(token)) result.actions.push_back({PipeAction::Status, 0, *text});
    if (Contains(token, "update]")) result.actions.push_back({PipeAction::Update, 0, {}});
  }
  return result;
}

std::string StatusLineAssembler::Take(std::string_view chunk) {
  pending_.append(chunk);
  size_t lastBreak = pending_.rfind('\n');
  // Without a line break the text is held unless it has passed 4096 bytes; "ab\ncd" returns "ab\n"
  // and keeps "cd".
  if (lastBreak == std::string::npos) return pending_.size() > 4096 ? Flush() : std::string();
  std::string lines = pending_.substr(0, lastBreak + 1);
  pending_.erase(0, lastBreak + 1);
  return lines;
}

std::string StatusLineAssembler::Flush() {
  std::string rest;
  rest.swap(pending_);
  return rest;
}

bool AvxProbe::Feed(std::string_view block) {
  for (std::string_view token : SplitStatusTokens(block)) {
    if (!Contains(token, "tatus]")) continue;
    auto text = TextAfterBracket(token);
    if (!text || text->size() < 3) continue;
    BlankFinalBrackets(*text);
    std::transform(text->begin(), text->end(), text->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "avxyes" also contains "avx", so the 0 set here is replaced at once by the verdict below.
    if (Contains(*text, "avx")) result_ = 0;
    if (Contains(*text, "avxyes")) {
      result_ = 1;
      return true;
    }
    if (Contains(*text, "avxno") || Contains(*text, "noavx")) {
      result_ = 2;
      return true;
    }
  }
  return false;
}
