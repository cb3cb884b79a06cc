/*
 * Checks how logs are drawn on a 2D section. SetLogEdges sizes each log's strip, and DrawnInRange
 * decides which logs show. SharedLimits pools the limits of logs that share Kind and DataIndex
 * inside a range. CurvePoints maps samples to section points, turning them by Angle, ColumnRows
 * colours the rows of a column, and LayerHint tracks the layer under the mouse in HintLayer. Log
 * builds an on-section log 2 percent wide.
 */
#include "survey/borehole_section.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelvanor::survey {
namespace {

carotagedata Log(int kind, int dataIndex, int norming, double position, complexM shownLimits) {
  carotagedata log;
  log.Kind = kind, log.DataIndex = dataIndex, log.Norming = norming;
  log.Position = position, log.OnSection = true, log.WidthPercent = 2;
  log.ShownMin = shownLimits.re, log.ShownMax = shownLimits.im;
  return log;
}

TEST(BoreholeSection, EdgesAndSharedLimits) {
  carotagedata log = Log(0, 1, 0, 500, {0, 1});
  // The edges lie 20 on either side of 500, with WidthPercent 2 taken over the 0..1000 span.
  SetLogEdges(log, 0, 1000);
  EXPECT_DOUBLE_EQ(log.LeftEdge, 480);
  EXPECT_DOUBLE_EQ(log.RightEdge, 520);
  EXPECT_TRUE(DrawnInRange(log, 500, 1000));
  // The log is left out of a range starting at 501 even though its right edge reaches 520, so the
  // test is on Position alone.
  EXPECT_FALSE(DrawnInRange(log, 501, 1000));
  log.OnSection = false;
  EXPECT_FALSE(DrawnInRange(log, 0, 1000));

  arcar list{Log(0, 1, 0, 100, {2, 5}), Log(0, 1, 2, 200, {-1, 3}), Log(0, 1, 1, 300, {0, 9}),
             Log(0, 2, 0, 400, {-50, 50}), Log(1, 1, 0, 500, {-70, 70}), Log(0, 1, 0, 2000, {-90, 90})};
  // The logs at 100, 200 and 300 give -1..9, including the log with Norming 2. The log with
  // DataIndex 2, the one with Kind 1 and the one at 2000 are left out.
  const complexM shared = SharedLimits(list, 0, 0, 1000);
  EXPECT_EQ(shared, (complexM{-1, 9}));  // other DataIndex, Kind and out-of-range logs left out
  EXPECT_EQ(SharedLimits(list, 1, 0, 1000), (complexM{-1, 3}));  // norming 2 keeps its own
}

TEST(BoreholeSection, CurvePoints) {
  carotagedata log = Log(0, 0, 0, 500, {0, 10});
  log.LeftEdge = 480, log.RightEdge = 520;
  log.ShownSamples = {{0, 0}, {10, 10}, {20, 5}};
  // Values 0..10 run from the left edge to the right edge, and each depth is added to the top 100.
  // The value 5 lands at 500.
  EXPECT_EQ(CurvePoints(log, 100, {0, 10}), (arofcomplexM{{480, 100}, {520, 110}, {500, 120}}));
  // Equal limits: on the borehole axis.
  EXPECT_EQ(CurvePoints(log, 100, {4, 4}), (arofcomplexM{{500, 100}, {500, 110}, {500, 120}}));

  // Turned by 30 degrees about the top (500, 100): offset h' across, depth d along the borehole.
  log.Angle = 30;
  // These are cos 30 and sin 30.
  const double c = std::sqrt(3.0) / 2, s = 0.5;
  const arofcomplexM expected = {{500 - 20 * c, 90},       {500 + 20 * c - 10 * s, 100 + 10 + 10 * c},
                                 {500 - 20 * s, 100 + 20 * c}, {500 - 20 * s, 100 + 20 * c},
                                 {500, 100},               {500 - 20 * c, 90}};
  const arofcomplexM points = CurvePoints(log, 100, {0, 10});
  // The turned outline has three more points than there are samples, and it starts and ends at the
  // same point.
  ASSERT_EQ(points.size(), log.ShownSamples.size() + 3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].re, expected[i].re, 1e-9) << i;
    EXPECT_NEAR(points[i].im, expected[i].im, 1e-9) << i;
  }
}

TEST(BoreholeSection, ColumnRows) {
  ColumnColouring colouring;
  // The table is read in reverse: value 0 gets the last entry, 14, and value 8 gets the first, 10.
  // With equal limits the middle entry, 12, is used.
  colouring.PaletteTable = {10, 11, 12, 13, 14};  // entry 0 for the highest value
  colouring.PaletteSteps = 4;
  colouring.ActiveParameter = 1;
  colouring.ModelColor = [](double v) { return static_cast<int32_t>(1000 + v); };

  carotagedata colour = Log(1, 1, 0, 0, {0, 8});
  colour.ShownSamples = {{0, 0}, {10, 0}, {10, 8}, {20, 8}};
  const auto rows = ColumnRows(colour, {0, 8}, {5, 15, 25}, colouring);
  EXPECT_EQ(rows[0].Color, 14);
  EXPECT_EQ(rows[1].Color, 10);
  // Depth 25 lies below the last sample, so that row is not painted.
  EXPECT_FALSE(rows[2].Painted);
  EXPECT_EQ(ColumnRows(colour, {8, 8}, {5}, colouring)[0].Color, 12);  // equal limits: the middle

  carotagedata model = colour;
  model.Kind = 3;
  // Kind 3 with DataIndex equal to ActiveParameter goes through ModelColor, so 8 gives 1008. Any
  // other index falls back to the palette.
  EXPECT_EQ(ColumnRows(model, {0, 8}, {15}, colouring)[0].Color, 1008);
  model.DataIndex = 0;
  EXPECT_EQ(ColumnRows(model, {0, 8}, {15}, colouring)[0].Color, 10);

  // Lithology: same pattern, other colour: no divider; a new pattern: a divider.
  carotagedata litho = Log(2, 0, 0, 0, {0, 0});
  litho.ShownSamples = {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {20, 0}, {30, 0}};
  litho.Colors = {1, 1, 2, 2, 2, 2};
  litho.Patterns = {9, 9, 9, 9, 3, 3};
  const auto lithoRows = ColumnRows(litho, {0, 0}, {2, 8, 12, 18, 22, 28}, colouring);
  // Dividers appear at the first row and where the pattern changes, not where only the colour
  // changes.
  const bool dividers[] = {true, false, false, false, true, false};
  const int32_t colours[] = {1, 1, 2, 2, 2, 2};
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(lithoRows[y].Divider, dividers[y]) << y;
    EXPECT_EQ(lithoRows[y].Color, colours[y]) << y;
  }
  EXPECT_EQ(lithoRows[4].Pattern, 3);
}

// The hint follows the mouse from layer to layer: shown once per layer entered, nothing for a
// colour column or outside the column; leaving and coming back hints again.
TEST(BoreholeSection, LayerHint) {
  carotagedata log = Log(2, 0, 0, 500, {0, 0});
  log.ShownSamples = {{0, 0}, {10, 0}, {10, 0}, {25, 0}, {25, 0}, {40, 0}};
  log.LayerNames = {"sand", "sand", "", "", "granite", "granite"};
  log.HintLayer = -1;
  const struct {
    double depth;
    std::string hint;
    int layer;
  } moves[] = {{5, "sand H = 10.0", 0}, {7, "", 0},  {30, "granite H = 15.0", 4}, {12, " H = 15.0", 2},
               {50, "", -1},            {33, "granite H = 15.0", 4}};
  for (const auto& m : moves) {
    EXPECT_EQ(LayerHint(log, m.depth), m.hint) << m.depth;
    EXPECT_EQ(log.HintLayer, m.layer) << m.depth;
  }
  // A colour column (Kind 1) gives no hint and leaves HintLayer unchanged.
  log.Kind = 1;
  log.HintLayer = -1;
  EXPECT_EQ(LayerHint(log, 5), "");
  EXPECT_EQ(log.HintLayer, -1);
}

}  // namespace
}  // namespace pelvanor::survey
