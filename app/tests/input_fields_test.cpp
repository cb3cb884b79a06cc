/*
 * Tests the widget-free core of input dialogs. CreateInputDialog and AddInputField build a caption
 * and a list of fields bound to variables, and ReadInputFields hands that list to a runner and
 * stores the accepted answers back into the variables. InputMinMax asks for a range through two
 * fields, min and max. ScriptedRunner acts as the user: it copies what it is shown, checks each
 * answer with the refusal callback it receives, and records every refusal. The order is always
 * create, add fields, then read, and reading leaves the dialog pointer null.
 */
#include "app/input_fields.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor {
namespace {

// A runner that tries the answers in turn, each with OK, and keeps what it was shown and what OK
// refused; it cancels once every answer was refused (at once when there is none).
struct ScriptedRunner {
  // One vector of texts per attempt, in field order; the attempts are tried in turn.
  std::vector<std::vector<std::string>> answers;
  // A copy of the dialog as handed over, so the tests can check the caption, names, hints and
  // initial texts.
  InputDialog shown;
  std::vector<std::string> refusals;
  InputDialogRunner Runner() {
    return [this](const InputDialog& d, const InputRefusal& refusal) -> std::optional<std::vector<std::string>> {
      shown = d;
      for (const std::vector<std::string>& texts : answers) {
        // An empty string means OK takes these texts. Otherwise the string names the first field
        // it cannot take.
        std::string why = refusal(texts);
        if (why.empty()) return texts;
        refusals.push_back(std::move(why));
      }
      // Cancel: no answer was taken.
      return std::nullopt;
    };
  }
};

TEST(ReadInputFields, ShowsTheTargetsAndStoresTheChangedAnswers) {
  int width = 800, height = 600, count = 3;
  double scale = 0.125;
  std::string title = "Model";
  std::unique_ptr<InputDialog> dialog;
  CreateInputDialog(dialog, "Image sizes");
  AddInputField(*dialog, "Width", "", InputKind::Whole, 0, &width, 100, 2000);
  AddInputField(*dialog, "Height", "", InputKind::Whole, 0, &height, 100, 2000);
  // MissingValue for both bounds means no range check, so 2.5 is taken and rounded.
  AddInputField(*dialog, "Count", "no bounds", InputKind::Whole, 0, &count, MissingValue, MissingValue);
  AddInputField(*dialog, "Scale", "", InputKind::Real, 2, &scale, 0, 1);
  AddInputField(*dialog, "Title", "", InputKind::Text, 0, &title, 0, 0);
  ScriptedRunner run;
  run.answers = {{"100", "1500", "2.5", "0.5", "Block"}};
  EXPECT_TRUE(ReadInputFields(dialog, false, run.Runner()));
  // ReadInputFields consumes the dialog and resets the caller's pointer.
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(run.shown.Caption, "Image sizes");
  ASSERT_EQ(run.shown.Fields.size(), 5u);
  EXPECT_EQ(run.shown.Fields[0].Text, "800");
  EXPECT_EQ(run.shown.Fields[2].Hint, "no bounds");
  EXPECT_EQ(run.shown.Fields[3].Text, "0.125");  // 2 decimals, adaptive: one more below 1
  EXPECT_EQ(run.shown.Fields[4].Text, "Model");
  EXPECT_TRUE(run.refusals.empty());
  EXPECT_EQ(width, 100);  // the lower bound itself
  EXPECT_EQ(height, 1500);
  EXPECT_EQ(count, 2);  // 2.5 rounds to even
  EXPECT_EQ(scale, 0.5);
  EXPECT_EQ(title, "Block");
}

// Unchanged answers, Cancel, and an answer the runner returns although it is refused.
TEST(ReadInputFields, UnchangedRefusedAndCancelledAnswersChangeNothing) {
  // "800.4" rounds to 800 and "0.50" reads as 0.5, so the unchanged answer equals the current
  // values and the result is false. "50" lies below Width's 100, so the refused answer stores
  // neither value.
  const struct {
    const char* name;
    std::optional<std::vector<std::string>> answer;
  } cases[] = {
      {"unchanged", std::vector<std::string>{"800.4", "0.50"}},
      {"cancelled", std::nullopt},
      {"refused", std::vector<std::string>{"50", "0.7"}},
  };
  int width = 800;
  double scale = 0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<InputDialog> dialog;
    CreateInputDialog(dialog, "Sizes");
    AddInputField(*dialog, "Width", "", InputKind::Whole, 0, &width, 100, 2000);
    AddInputField(*dialog, "Scale", "", InputKind::Real, 1, &scale, MissingValue, MissingValue);
    // This runner ignores the refusal check and returns its answer directly, so ReadInputFields
    // must check the answer again itself.
    EXPECT_FALSE(ReadInputFields(dialog, true, [&c](const InputDialog&, const InputRefusal&) { return c.answer; }));
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(scale, 0.5);
  }
}

// OK names the first field it cannot take and the question stays open: the runner sees the
// refusal, then corrects the answer or cancels, and nothing of a refused answer is stored. Starts
// from min 0 and max 10; a bound of 0 is none, and a text left as shown is taken.
TEST(InputMinMax, RefusesByFieldNameWhatItCannotTakeAndStoresNothing) {
  // MissingValue as a bound means no bound; with allowEmpty it is also what an emptied field
  // stores.
  constexpr double none = MissingValue;
  struct Case {
    const char* name;
    InputKind kind;
    bool allowEmpty;
    double lowest, highest;
    std::vector<std::vector<std::string>> answers;  // tried in turn; all refused: Cancel
    std::vector<std::string> refusals;
    bool result;
    double min, max;  // afterwards
  };
  // Worked cases: whole 10 and 5 with empty values allowed are stored as they are, so the order
  // check is skipped there. A lowest bound of 0 means no lower limit, so -5 passes and only 41 is
  // refused. "0" equals the shown min text, so it is taken although it is below 1. 3e9 exceeds an
  // int, so the refusal quotes the int limits. With empty values, "*" stores none.
  const Case cases[] = {
      {"real, min cleared with empty values", InputKind::Real, true, none, none, {{"", "10"}}, {}, true, none, 10},
      {"real, min cleared without empty values", InputKind::Real, false, none, none, {{"", "10"}},
       {"\"min\" must be a number."}, false, 0, 10},
      {"real, inverted", InputKind::Real, true, none, none, {{"12", "10"}}, {"\"max\" must be at least 12."}, false, 0, 10},
      {"real, accepted", InputKind::Real, false, none, none, {{"-2.5", "7"}}, {}, true, -2.5, 7},
      {"whole, inverted without empty values", InputKind::Whole, false, none, none, {{"10", "5"}},
       {"\"max\" must be at least 10."}, false, 0, 10},
      {"whole, inverted with empty values", InputKind::Whole, true, none, none, {{"10", "5"}}, {}, true, 10, 5},
      {"whole, accepted", InputKind::Whole, false, none, none, {{"2", "5"}}, {}, true, 2, 5},
      {"whole, letters, corrected", InputKind::Whole, false, 1, 40, {{"abc", "10"}, {"3", "10"}},
       {"\"min\" must lie between 1 and 40."}, true, 3, 10},
      {"whole, out of bounds, cancelled", InputKind::Whole, false, 1, 40, {{"5", "41"}},
       {"\"max\" must lie between 1 and 40."}, false, 0, 10},
      {"whole, the bounds themselves", InputKind::Whole, false, 1, 40, {{"1", "40"}}, {}, true, 1, 40},
      {"whole, a shown text outside the bounds", InputKind::Whole, false, 1, 40, {{"0", "40"}}, {}, true, 0, 40},
      {"whole, beyond an int", InputKind::Whole, false, none, none, {{"0", "3e9"}},
       {"\"max\" must lie between -2147483648 and 2147483647."}, false, 0, 10},
      {"real, a bound of 0 is none", InputKind::Real, false, 0, 40, {{"-5", "41"}, {"-5", "40"}},
       {"\"max\" must be at most 40."}, true, -5, 40},
      {"real, out of bounds with empty values", InputKind::Real, true, 0.001, 1e9, {{"0", "10"}},
       {"\"min\" must lie between 0.001 and 1000000000."}, false, 0, 10},
      {"real, letters with empty values, then the empty value", InputKind::Real, true, none, none,
       {{"abc", "10"}, {"*", "10"}}, {"\"min\" must be a number."}, true, none, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRunner run;
    run.answers = c.answers;
    bool result = false;
    // Every case starts at 0 and 10, so the shown texts are "0" and "10", and a false result must
    // leave exactly those values.
    double min = 0, max = 10;
    // Whole fields bind int variables, so the int results are copied into the doubles for one
    // comparison path. Real fields use two decimals.
    if (c.kind == InputKind::Whole) {
      int lo = 0, hi = 10;
      result = InputMinMax("Range", c.kind, 0, c.allowEmpty, c.lowest, c.highest, &lo, &hi, run.Runner());
      min = lo, max = hi;
    } else {
      result = InputMinMax("Range", c.kind, 2, c.allowEmpty, c.lowest, c.highest, &min, &max, run.Runner());
    }
    EXPECT_EQ(run.refusals, c.refusals);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    // The runner is called in every case, so the two fields and their hints are checked even when
    // the answer is cancelled.
    ASSERT_EQ(run.shown.Fields.size(), 2u);
    EXPECT_EQ(run.shown.Fields[0].Name, "min");
    EXPECT_EQ(run.shown.Fields[0].Hint, "Set minimal value");
    EXPECT_EQ(run.shown.Fields[1].Name, "max");
    EXPECT_EQ(run.shown.Fields[1].Hint, "Set maximal value");
  }
}

}  // namespace
}  // namespace pelvanor
