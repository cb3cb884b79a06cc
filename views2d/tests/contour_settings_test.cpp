#include "views2d/contour_settings.h"

#include <gtest/gtest.h>

#include "numerics/number_text.h"
#include "numerics/tokenisers.h"
#include "platform/tests/memory_limited_child.h"
#include "views2d/contour_levels.h"
#include "views2d/contour_triangulation.h"

namespace pelvanor::views2d {
namespace {

ContourMap Triangulated() {
  ContourMap map;
  for (int i = 0; i < 25; ++i) map.AddPoint("", 0, i % 5, i / 5 + 0.1 * (i % 2), i * 0.37);
  Rebuild(map, true);
  UpdateLevels(map);
  return map;
}

TEST(ContourSettings, RoundTripKeepsPalettesSwitchesLimitsAndFixedLevels) {
  ContourMap a = Triangulated();
  a.FillPalette.Colors = {255, 65280, 16711680};
  a.FillPalette.Positions = {0, 40, 100};
  a.LevelCount = 4;
  a.MarginLeft = 31;
  a.MarginBottom = 22;
  a.UseUserLimits = true;
  a.UserMin = 0.5;
  a.UserMax = 7.25;
  a.IsolineLabels = true;
  a.GridPointsActive = true;
  a.SmoothMode = true;
  a.FixedLevels = true;
  a.Levels = {1.123456, 2.5, 3.75, 5};
  a.LineVisible = {true, false, true, true};
  a.LineColors = {1, 2, 3, 4};
  a.FillColors = {10, 11, 12, 13, 14};
  const std::string text = ContourSettingsToText(a);
  EXPECT_EQ(text.substr(0, 6), "-999  ");

  ContourMap b = Triangulated();
  ASSERT_TRUE(ContourSettingsFromText(b, text));
  EXPECT_EQ(b.FillPalette.Colors, a.FillPalette.Colors);
  EXPECT_EQ(b.FillPalette.Positions, a.FillPalette.Positions);
  EXPECT_EQ(b.LinePalette.Colors, a.LinePalette.Colors);
  EXPECT_EQ(b.MarginLeft, 31);
  EXPECT_EQ(b.MarginBottom, 22);
  EXPECT_TRUE(b.UseUserLimits && b.IsolineLabels && b.GridPointsActive && b.SmoothMode && b.FixedLevels);
  EXPECT_EQ(b.UserMin, 0.5);
  EXPECT_EQ(b.UserMax, 7.25);
  ASSERT_EQ(b.Levels.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b.Levels[i], a.Levels[i], 1e-5);
  EXPECT_EQ(b.LineVisible, a.LineVisible);
  EXPECT_EQ(b.LineColors, a.LineColors);
  EXPECT_EQ(b.FillColors, a.FillColors);
}

TEST(ContourSettings, ShortOldIncompleteAndLegacyLines) {
  ContourMap a = Triangulated();
  a.UserMin = a.UserMax = MissingValue;
  const std::string full = ContourSettingsToText(a);
  arofstrM words;
  SplitWords(full, 0, words);

  // 17 words: ignored.
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += words[i] + " ";
  ContourMap b = Triangulated();
  b.MarginLeft = 77;
  EXPECT_FALSE(ContourSettingsFromText(b, seventeen));
  EXPECT_EQ(b.MarginLeft, 77);

  // Older form: six colours (fill 0, fill 3, line 0, line 1, fill 1, fill 2), then the fields.
  ContourMap old = Triangulated();
  ASSERT_TRUE(ContourSettingsFromText(old, "1 4 5 6 2 3 9 40 60 2 30 0 1 1 0 1 10 1"));
  EXPECT_EQ(old.FillPalette.Colors, (arofintM{1, 2, 3, 4}));
  EXPECT_EQ(old.LinePalette.Colors, (arofintM{5, 6}));
  EXPECT_EQ(old.LevelCount, 9);
  EXPECT_EQ(old.MarginLeft, 40);
  EXPECT_EQ(old.MarginBottom, 30);
  EXPECT_TRUE(old.IsolinesVisible && old.LogScale && !old.ColorBarVisible);
  EXPECT_EQ(old.UserMax, 10);
  EXPECT_EQ(old.UserMin, 1);

  // An incomplete level table turns FixedLevels off and keeps SmoothMode.
  ContourMap fixed = Triangulated();
  fixed.FixedLevels = true;
  fixed.Levels.assign(fixed.LevelCount, 1);
  std::string cut = ContourSettingsToText(fixed);
  cut = cut.substr(0, cut.size() - 12);
  ContourMap c = Triangulated();
  c.SmoothMode = true;
  ASSERT_TRUE(ContourSettingsFromText(c, cut));
  EXPECT_FALSE(c.FixedLevels);
  EXPECT_TRUE(c.SmoothMode);

  // A legacy line with "*" limits: the later fields keep their places, both limits are missing.
  std::string legacy;
  for (std::size_t i = 0; i < words.size(); ++i) {
    double v = 0;
    const bool limit = TryParseNumber(words[i], v) && v == MissingValue;
    legacy += (limit ? "*" : words[i]) + " ";
  }
  ContourMap d = Triangulated();
  ASSERT_NE(legacy.find("* *"), std::string::npos);
  ASSERT_TRUE(ContourSettingsFromText(d, legacy));
  EXPECT_EQ(d.UserMin, MissingValue);
  EXPECT_EQ(d.UserMax, MissingValue);
  EXPECT_EQ(d.LevelCount, a.LevelCount);
  EXPECT_EQ(d.FillColors, a.FillColors);
}

// A damaged project: the level count of a settings line is clamped to the dialog's 2..100 before
// the level table is sized (2,000,000,000 levels ended in bad_alloc). Each read runs in a child
// under a limit on its memory, so that without the clamp the test fails at once instead of taking
// the machine's memory first.
TEST(ContourSettings, DamagedLevelCountsAreClampedToTheDialogRange) {
  using pelvanor::testing::ChildEnd;
  using pelvanor::testing::Describe;
  using pelvanor::testing::RunUnderLimits;
  constexpr std::size_t kReadMemory = 256u << 20;
  constexpr unsigned kReadSeconds = 60;
  ContourMap a = Triangulated();
  arofstrM words;
  SplitWords(ContourSettingsToText(a), 0, words);
  // "-999", then fill count, colours, positions, line count, colours, positions: the level count.
  const std::size_t fill = a.FillPalette.Colors.size(), line = a.LinePalette.Colors.size();
  const std::size_t at = 1 + 1 + 2 * fill + 1 + 2 * line;
  ASSERT_EQ(words[at], std::to_string(a.LevelCount));
  struct Case {
    std::string stored;
    int levels;
  };
  for (const Case& c : {Case{"2000000000", kMaxLevelCount}, Case{"300000000", kMaxLevelCount}, Case{"1e300", kMaxLevelCount},
                        Case{"101", kMaxLevelCount}, Case{"100", 100}, Case{"7", 7}, Case{"2", 2}, Case{"1", kMinLevelCount},
                        Case{"0", kMinLevelCount}, Case{"-2000000000", kMinLevelCount}}) {
    SCOPED_TRACE(c.stored);
    std::string damaged;
    for (std::size_t i = 0; i < words.size(); ++i) damaged += (i ? " " : "") + (i == at ? c.stored : words[i]);
    ContourMap b = Triangulated();
    const ChildEnd end = RunUnderLimits(kReadMemory, kReadSeconds, [&] {
      return ContourSettingsFromText(b, damaged) && b.LevelCount == c.levels &&
             b.Levels.size() == static_cast<std::size_t>(c.levels) &&
             b.FillColors.size() == static_cast<std::size_t>(c.levels) + 1;
    });
    EXPECT_EQ(end, ChildEnd::WorkSucceeded) << Describe(end) << " (read, or not " << c.levels << " levels)";
  }
}

// "Rainbow" (4 ticks, at 0, 33.3.., 66.6.., 100) on a 15-level map: after a save and reopen of the
// settings line the 16 band colours are the very same.
TEST(ContourSettings, PaletteRoundTripKeepsTheBandColours) {
  ContourMap a = Triangulated();
  a.FillPalette.LoadPredefined(0);
  a.LevelCount = 15;
  UpdateLevels(a);
  const arofintM before = a.FillColors;
  ContourMap b = Triangulated();
  ASSERT_TRUE(ContourSettingsFromText(b, ContourSettingsToText(a)));
  EXPECT_EQ(b.FillPalette.Positions, a.FillPalette.Positions);
  EXPECT_EQ(b.FillColors, before);
}

}  // namespace
}  // namespace pelvanor::views2d
