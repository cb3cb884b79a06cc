/*
 * Tests the cell setup dialog's logic against a fake 3 x 2 section. LoadCellValues turns one
 * cell's value, bounds and selection into dialog texts, ApplyCellValues writes edited texts back
 * to the current cell or to the selection, and CellSetupRefusal names a value the section would
 * clamp. Each case builds a fresh fake, loads, edits the texts, then applies or checks them. The
 * fake's write counter and limit grid then show exactly what the apply step touched.
 */
#include "model/cell_setup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pelvanor::model {
namespace {

// A 3 x 2 section whose SetCellValue clamps into (0, 100) and widens the bounds, as the section does.
class FakeCellSection : public CellSetupSection {
 public:
  // Indexed values[column][row]; the 1.25 at (0, 0) lets the first table case check that a value
  // only shown by the dialog is not written back.
  ararofdoubleM values = {{1.25, 2}, {3, 4}, {5, 6}};
  // A limit of {0, 0} means the cell has no bounds; re is the lower bound and im the upper, as the
  // Min and Max checks read them.
  ararofcomplexM limits = ararofcomplexM(3, arofcomplexM(2, complexM{0, 0}));
  std::vector<std::vector<bool>> selected = std::vector<std::vector<bool>>(3, std::vector<bool>(2, false));
  // Counts SetCellValue calls, so a case can show that nothing was written at all.
  int writes = 0;

  int ColumnCount() const override { return 3; }
  int RowCount() const override { return 2; }
  double GetCellValue(int c, int r) const override { return values[c][r]; }
  void SetCellValue(int c, int r, double v) override {
    ++writes;
    v = std::clamp(v, 0.0, 100.0);
    values[c][r] = v;
    complexM& l = limits[c][r];
    // Only a cell that already has bounds has them widened to take the clamped value, and an
    // unbounded {0, 0} cell stays unbounded; limits {10, 60} and v = 5 become {5, 60}.
    if (l.re != 0 || l.im != 0) l = {std::min(l.re, v), std::max(l.im, v)};
  }
  complexM Limit(int c, int r) const override { return limits[c][r]; }
  void SetLimit(int c, int r, complexM l) override { limits[c][r] = l; }
  bool Selected(int c, int r) const override { return selected[c][r]; }
  complexM ValueRange() const override { return {0, 100}; }
};

// An unbounded, unselected cell shows "*" for both bounds with every box off; the bounded,
// selected cell (1, 0) shows its bounds with every box enabled and ticked.
TEST(CellSetup, LoadShowsValueBoundsAndSelection) {
  FakeCellSection s;
  s.limits[1][0] = {0.5, 8};
  s.selected[1][0] = true;
  const CellSetupTexts plain = LoadCellValues(s, 0, 0);
  EXPECT_EQ(plain.Min, "*");
  EXPECT_EQ(plain.Max, "*");
  EXPECT_FALSE(plain.ChecksEnabled || plain.ValueChecked || plain.MinChecked || plain.MaxChecked);
  const CellSetupTexts bounded = LoadCellValues(s, 1, 0);
  EXPECT_EQ(std::stod(bounded.Min), 0.5);
  EXPECT_EQ(std::stod(bounded.Max), 8);
  EXPECT_TRUE(bounded.ChecksEnabled && bounded.ValueChecked && bounded.MinChecked && bounded.MaxChecked);
}

TEST(CellSetup, ApplyTable) {
  struct Case {
    const char* name;
    bool selectSome;
    void (*edit)(CellSetupTexts&);
    void (*check)(const FakeCellSection&);
  };
  const Case cases[] = {
      {"apply without edits changes nothing", false, [](CellSetupTexts&) {},
       [](const FakeCellSection& s) {
         EXPECT_EQ(s.values[0][0], 1.25);  // shown rounded, but not written back
         EXPECT_EQ(s.writes, 0);
         EXPECT_EQ(s.limits[0][0], (complexM{0, 0}));
       }},
      {"min above max: bounds ignored, value applied", false,
       [](CellSetupTexts& t) { t.Value = "7"; t.Min = "9"; t.Max = "8"; },
       [](const FakeCellSection& s) {
         // Min 9 lies above max 8, so the limit keeps {0, 0} while the value 7 is still written.
         EXPECT_EQ(s.values[0][0], 7);
         EXPECT_EQ(s.limits[0][0], (complexM{0, 0}));
       }},
      {"bounds on the current cell", false, [](CellSetupTexts& t) { t.Min = "1"; t.Max = "2"; },
       [](const FakeCellSection& s) { EXPECT_EQ(s.limits[0][0], (complexM{1, 2})); }},
      {"a value that is not a number leaves it", false, [](CellSetupTexts& t) { t.Value = "1,2x"; },
       [](const FakeCellSection& s) { EXPECT_EQ(s.writes, 0); }},
      {"all three fields over the selection", true,
       [](CellSetupTexts& t) { t.Value = "50"; t.Min = "10"; t.Max = "60"; },
       [](const FakeCellSection& s) {
         // The selection is (0, 1) and (2, 0), and the current cell (0, 1) is one of them.
         for (auto [c, r] : {std::pair{0, 1}, {2, 0}}) {
           EXPECT_EQ(s.values[c][r], 50);
           EXPECT_EQ(s.limits[c][r], (complexM{10, 60}));
         }
         EXPECT_EQ(s.values[1][1], 4);  // not selected
       }},
      {"only max over the selection", true,
       [](CellSetupTexts& t) { t.ValueChecked = t.MinChecked = false, t.Value = "50"; t.Min = "10"; t.Max = "60"; },
       [](const FakeCellSection& s) {
         // With only Max ticked, the value 50 and min 10 are not written: the selected cells keep
         // their values and lower bound 0, and take the upper bound 60.
         EXPECT_EQ(s.values[0][1], 2);
         EXPECT_EQ(s.limits[0][1], (complexM{0, 60}));
         EXPECT_EQ(s.limits[2][0], (complexM{0, 60}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCellSection s;
    if (c.selectSome) s.selected[0][1] = s.selected[2][0] = true;
    // The current cell is (0, 0) alone, or (0, 1) when the selection is set; a fresh fake per case
    // makes the writes and limits start from their defaults.
    const int column = 0, row = c.selectSome ? 1 : 0;
    CellSetupTexts t = LoadCellValues(s, column, row);
    c.edit(t);
    ApplyCellValues(s, column, row, t);
    c.check(s);
  }
}

// "Apply" refuses a value the section would clamp, naming the range, wherever it would be written;
// a value left as the cell shows it is not written, so it is taken even outside the range.
TEST(CellSetup, RefusesAValueTheSectionWouldClamp) {
  const struct {
    const char* name;
    bool selectSome, valueChecked;
    double current;  // the current cell's value
    const char* value;    // nullptr: as the dialog shows it
    const char* refusal;  // empty: taken
  } cases[] = {
      {"the range's top", false, false, 1.25, "100", ""},
      {"above the range", false, false, 1.25, "1e12", "\"Value\" must lie between 0 and 100."},
      {"below the range", false, false, 1.25, "-0.5", "\"Value\" must lie between 0 and 100."},
      {"an untouched value outside the range", false, false, 150, nullptr, ""},
      {"over the selection", true, true, 3, "1e12", "\"Value\" must lie between 0 and 100."},
      {"an untouched value outside the range for another selected cell", true, true, 150, nullptr,
       "\"Value\" must lie between 0 and 100."},
      {"over the selection without its box", true, false, 3, "1e12", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCellSection s;
    const int column = 0, row = 1;
    // The current cell may hold 150, outside (0, 100): left as shown it is taken for that cell,
    // but with Value ticked over a selection it would be written into (2, 0) too, so it is
    // refused.
    s.values[column][row] = c.current;
    if (c.selectSome) s.selected[0][1] = s.selected[2][0] = true;
    CellSetupTexts t = LoadCellValues(s, column, row);
    if (c.value) t.Value = c.value;
    // The case's valueChecked replaces whatever the load set, and the refusal is asked for without
    // applying anything.
    t.ValueChecked = c.valueChecked;
    EXPECT_EQ(CellSetupRefusal(s, column, row, t), c.refusal);
  }
}

}  // namespace
}  // namespace pelvanor::model
