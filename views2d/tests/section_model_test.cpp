#include "views2d/section_model.h"

#include <cmath>

#include <gtest/gtest.h>

#include "section_fixture.h"

namespace pelvanor::views2d {
namespace {

using testing::Fill;
using testing::Grid;

TEST(SectionModel, SetCellValueClampsIntoTheValueRangeAndWidensLimits) {
  SectionModel s;
  Fill(s, 3, 3, 1);
  struct Case {
    complexM range;
    double value, stored;
  };
  const Case cases[] = {
      {{MinCellValue, MaxCellValue}, 0, 0.001},  // the default of a section given no range
      {{MinCellValue, MaxCellValue}, 2e9, 1e9},
      {{-100, 100}, -5, -5},                      // negative contrasts survive an edit
      {{-100, 100}, -500, -100},
  };
  for (const Case& c : cases) {
    s.ValueRange = c.range;
    double v = c.value;
    s.SetCellValue(1, 1, v);
    EXPECT_EQ(v, c.stored);
    EXPECT_EQ(s.GetCellValue(1, 1), c.stored);
  }
  double v = 7;
  s.Limits[0][0] = {2, 5};
  s.Limits[0][1] = {0, 5};
  EXPECT_TRUE(s.SetCellValue(0, 0, v));
  EXPECT_FALSE(s.SetCellValue(0, 0, v));  // unchanged
  s.SetCellValue(0, 1, v);
  EXPECT_EQ(s.Limits[0][0], (complexM{2, 7}));
  EXPECT_EQ(s.Limits[0][1], (complexM{0, 5}));
  EXPECT_FALSE(s.SetCellValue(3, 0, v));
  EXPECT_FALSE(s.SetCellValue(-1, 0, v));
}

TEST(SectionModel, FirstMeshSetsTheRangeAndLaterMeshesKeepOrClearTheSelection) {
  SectionModel s;
  s.CursorValue = 42;
  s.SetMesh(Grid(3, 2), true);
  EXPECT_DOUBLE_EQ(s.ColorMin, 0.1);
  EXPECT_DOUBLE_EQ(s.ColorMax, 100);
  EXPECT_EQ(s.CursorValue, 1.0);
  EXPECT_EQ(s.LastColumn, 2);
  EXPECT_EQ(s.LastRow, 1);
  EXPECT_EQ(s.XMax, 30);
  EXPECT_EQ(s.ZMax, 10);
  s.Selection[1][1] = true;
  s.SetColorRange(-3, 3);
  s.ClearSelectionOnNewMesh = false;
  s.SetMesh(Grid(3, 2), true);
  EXPECT_TRUE(s.Selection[1][1]);
  EXPECT_DOUBLE_EQ(s.ColorMin, -3);  // only the first mesh sets the range
  s.ClearSelectionOnNewMesh = true;
  s.SetMesh(Grid(3, 2), true);
  EXPECT_FALSE(s.Selection[1][1]);
  // A grid of another width (the plane turned) clears it as well.
  s.Selection[1][1] = true;
  s.SetMesh(Grid(4, 2), true);
  EXPECT_FALSE(s.Selection[1][1]);
}

TEST(SectionModel, BackgroundOverlaysAndMerge) {
  SectionModel s;
  s.SetMesh(Grid(2, 1), true);
  EXPECT_EQ(s.RowBackgroundValue(0), 1.0);  // one row: the top background, no division by 0
  Fill(s, 2, 3, 4);
  EXPECT_DOUBLE_EQ(s.RowBackgroundValue(2), 10.0);
  EXPECT_DOUBLE_EQ(s.RowBackgroundValue(1), 5.5);
  s.AddOverlayLayer();
  EXPECT_EQ(s.ActiveLayer, 1);
  EXPECT_EQ(s.GetCellValue(0, 1), 4);  // the overlay's background shows layer 0
  double v = 9;
  s.SetCellValue(0, 1, v);
  EXPECT_EQ(s.GetCellValue(0, 1), 9);
  EXPECT_EQ(s.ValueLayers[0][0][1], 4);
  s.MergeLayers();
  EXPECT_EQ(s.ValueLayers.size(), 1u);
  EXPECT_EQ(s.ValueLayers[0][0][1], 9);
  EXPECT_EQ(s.ValueLayers[0][1][1], 4);
}

TEST(SectionModel, CellAtFollowsTheTopography) {
  SectionModel s;
  s.SetMesh(Grid(3, 2, 2.0), true);  // each column 2 units deeper than the one before
  EXPECT_EQ(s.CellAt(5, 1), (CellIndex{0, 0}));
  EXPECT_EQ(s.CellAt(25, 1), (CellIndex{}));  // above the surface of column 2 (z 4..9)
  EXPECT_EQ(s.CellAt(25, 5), (CellIndex{2, 0}));
  EXPECT_EQ(s.CellAt(25, 12), (CellIndex{2, 1}));
  EXPECT_EQ(s.CellAt(10, 5), (CellIndex{0, 0}));  // shared bounds: the first cell of the scan
  EXPECT_EQ(s.CellAt(31, 5), (CellIndex{}));
}

TEST(SectionModel, ValueToColorInThreeModes) {
  // Indices against numpy: round(N t), N = 1023, halves to even.
  SectionModel s;
  ASSERT_EQ(s.PaletteTable.size(), 1024u);
  struct Case {
    double lo, hi;
    int mode;
    double threshold, v;
    int index;
  };
  const Case cases[] = {
      {0, 10, kLinearScale, 0, 2.5, 767},    {1, 100, kLogScale, 0, 10, 512},
      {1, 100, kLogScale, 0, 3, 779},        {-100, 100, kSignedLogScale, 1, 5, 313},
      {0, 10, kLinearScale, 0, 50, 0},       {0, 10, kLinearScale, 0, -50, 1023},
      {5, 5, kLinearScale, 0, 5, 511},       // a range of zero width: the middle entry
      {-1, 100, kSignedLogScale, 0, 5, 962}  // no threshold: the linear rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    s.ColorMin = c.lo, s.ColorMax = c.hi, s.ColorMode = c.mode, s.LogThreshold = c.threshold;
    EXPECT_EQ(s.ValueToColor(c.v), s.PaletteTable[c.index]);
  }
  // The default ticks: the top of the scale red, the bottom blue.
  EXPECT_EQ(s.PaletteTable.front(), 255);
  EXPECT_EQ(s.PaletteTable.back(), 16711680);
}

// A range of one value (a project stored it, a uniform model gave it) is spread around it, so that
// cells of other values keep colours of their own; a range with width is kept as given.
TEST(SectionModel, ARangeOfOneValueIsSpreadAroundIt) {
  const struct {
    double lo, hi;
    complexM range;
  } cases[] = {{5, 5, {0.5, 50}}, {-5, -5, {-50, -0.5}}, {0, 0, {-1, 1}}, {2, 7, {2, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lo << " .. " << c.hi);
    SectionModel s;
    s.SetColorRange(c.lo, c.hi);
    EXPECT_EQ((complexM{s.ColorMin, s.ColorMax}), c.range);
    EXPECT_NE(s.ValueToColor(c.lo), s.ValueToColor(c.lo + 40));
  }
}

TEST(SectionModel, LogModeOverNonPositiveRangeBecomesSignedAndBarInvertsMarker) {
  SectionModel s;
  s.SetColorRange(-10, 1000);
  s.SetColorMode(kLogScale);
  EXPECT_EQ(s.ColorMode, kSignedLogScale);
  EXPECT_DOUBLE_EQ(s.LogThreshold, 1);  // 10^(max(3, 1) - 3)
  for (int mode : {kLinearScale, kLogScale, kSignedLogScale}) {
    s.ColorMode = mode;
    s.ColorMin = mode == kLogScale ? 0.5 : -10;
    for (double v : {-5.0, 0.7, 3.0, 80.0, 999.0}) {
      if (mode == kLogScale && v <= 0) continue;
      const int row = s.MarkerRow(v, 20, 320);
      const int back = s.MarkerRow(s.ValueFromBar(row, 20, 320), 20, 320);
      EXPECT_LE(std::abs(back - row), 1) << mode << " " << v;
    }
  }
  EXPECT_EQ(s.MarkerRow(5000, 20, 320), 20);  // beyond the top: the first row
}

}  // namespace
}  // namespace pelvanor::views2d
