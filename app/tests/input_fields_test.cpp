#include "app/input_fields.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor {
namespace {

// A runner that answers with fixed texts (nothing: Cancel) and keeps what it was shown.
struct ScriptedRunner {
  std::optional<std::vector<std::string>> answer;
  InputDialog shown;
  InputDialogRunner Runner() {
    return [this](const InputDialog& d) {
      shown = d;
      return answer;
    };
  }
};

TEST(ReadInputFields, ShowsTheTargetsAndStoresOnlyValidChangedAnswers) {
  int width = 800, height = 600, count = 3;
  double scale = 0.125;
  std::string title = "Model";
  std::unique_ptr<InputDialog> dialog;
  CreateInputDialog(dialog, "Image sizes");
  AddInputField(*dialog, "Width", "", InputKind::Whole, 0, &width, 100, 2000);
  AddInputField(*dialog, "Height", "", InputKind::Whole, 0, &height, 100, 2000);
  AddInputField(*dialog, "Count", "no bounds", InputKind::Whole, 0, &count, MissingValue, MissingValue);
  AddInputField(*dialog, "Scale", "", InputKind::Real, 2, &scale, 0, 1);
  AddInputField(*dialog, "Title", "", InputKind::Text, 0, &title, 0, 0);
  ScriptedRunner run;
  run.answer = std::vector<std::string>{"50", "1500", "2.5", "abc", "Block"};
  EXPECT_TRUE(ReadInputFields(dialog, false, run.Runner()));
  EXPECT_EQ(dialog, nullptr);
  EXPECT_EQ(run.shown.Caption, "Image sizes");
  ASSERT_EQ(run.shown.Fields.size(), 5u);
  EXPECT_EQ(run.shown.Fields[0].Text, "800");
  EXPECT_EQ(run.shown.Fields[2].Hint, "no bounds");
  EXPECT_EQ(run.shown.Fields[3].Text, "0.125");  // 2 decimals, adaptive: one more below 1
  EXPECT_EQ(run.shown.Fields[4].Text, "Model");
  EXPECT_EQ(width, 800);    // 50 is below the bounds
  EXPECT_EQ(height, 1500);
  EXPECT_EQ(count, 2);      // 2.5 rounds to even
  EXPECT_EQ(scale, 0.125);  // not a number, no empty values allowed
  EXPECT_EQ(title, "Block");
}

TEST(ReadInputFields, UnchangedAnswersAndCancelChangeNothing) {
  int width = 800;
  double scale = 0.5;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    std::unique_ptr<InputDialog> dialog;
    CreateInputDialog(dialog, "Sizes");
    AddInputField(*dialog, "Width", "", InputKind::Whole, 0, &width, 100, 2000);
    AddInputField(*dialog, "Scale", "", InputKind::Real, 1, &scale, MissingValue, MissingValue);
    ScriptedRunner run;
    if (!cancel) run.answer = std::vector<std::string>{"800.4", "0.50"};
    EXPECT_FALSE(ReadInputFields(dialog, true, run.Runner()));
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(scale, 0.5);
  }
}

TEST(InputMinMax, RefusesAnInvertedRangeUnlessAnEmptyValueIsAllowed) {
  struct Case {
    const char* name;
    InputKind kind;
    bool allowEmpty;
    std::vector<std::string> answer;
    bool result;
    double min, max;  // afterwards
  };
  const Case cases[] = {
      {"real, min cleared with empty values", InputKind::Real, true, {"", "10"}, true, MissingValue, 10},
      {"real, min cleared without empty values", InputKind::Real, false, {"", "10"}, false, 0, 10},
      {"real, inverted", InputKind::Real, true, {"12", "10"}, false, 0, 10},
      {"real, accepted", InputKind::Real, false, {"-2.5", "7"}, true, -2.5, 7},
      {"whole, inverted without empty values", InputKind::Whole, false, {"10", "5"}, false, 0, 10},
      {"whole, inverted with empty values", InputKind::Whole, true, {"10", "5"}, true, 10, 5},
      {"whole, accepted", InputKind::Whole, false, {"2", "5"}, true, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRunner run;
    run.answer = c.answer;
    bool result = false;
    double min = 0, max = 10;
    if (c.kind == InputKind::Whole) {
      int lo = 0, hi = 10;
      result = InputMinMax("Range", c.kind, 0, c.allowEmpty, MissingValue, MissingValue, &lo, &hi, run.Runner());
      min = lo, max = hi;
    } else {
      result = InputMinMax("Range", c.kind, 2, c.allowEmpty, MissingValue, MissingValue, &min, &max, run.Runner());
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    ASSERT_EQ(run.shown.Fields.size(), 2u);
    EXPECT_EQ(run.shown.Fields[0].Name, "min");
    EXPECT_EQ(run.shown.Fields[0].Hint, "Set minimal value");
    EXPECT_EQ(run.shown.Fields[1].Name, "max");
    EXPECT_EQ(run.shown.Fields[1].Hint, "Set maximal value");
  }
}

}  // namespace
}  // namespace pelvanor
