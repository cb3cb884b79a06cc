#include "views2d/section_settings.h"

#include <gtest/gtest.h>

#include "numerics/tokenisers.h"

namespace pelvanor::views2d {
namespace {

TEST(SectionSettings, DefaultsRoundTripInThirtyOneTokens) {
  SectionModel s;
  const std::string text = SectionSettingsToText(s);
  EXPECT_EQ(text.substr(0, 8), "-999  5 ");
  arofstrM words;
  SplitWords(text, 0, words);
  EXPECT_EQ(words.size(), 31u);

  SectionModel t;
  t.Palette.Colors = {1, 2};
  t.MarginLeft = 3;
  t.ShowMesh = false;
  t.ColorMode = 2;
  t.LogThreshold = 0.01;
  t.Palette.Stepped = true;
  t.Palette.StepCount = 9;
  const std::string changed = SectionSettingsToText(t);
  ASSERT_TRUE(SectionSettingsFromText(t, text));
  EXPECT_EQ(SectionSettingsToText(t), text);
  EXPECT_EQ(t.Palette.Colors, s.Palette.Colors);
  EXPECT_EQ(t.MarginLeft, 50);
  EXPECT_TRUE(t.ShowMesh);
  EXPECT_EQ(t.ColorMode, 0);
  EXPECT_FALSE(t.Palette.Stepped);
  EXPECT_EQ(t.Palette.StepCount, 16);
  // And back: a stepped palette's step count survives.
  ASSERT_TRUE(SectionSettingsFromText(s, changed));
  EXPECT_TRUE(s.Palette.Stepped);
  EXPECT_EQ(s.Palette.StepCount, 9);
  EXPECT_DOUBLE_EQ(s.LogThreshold, 0.01);
  EXPECT_EQ(s.PaletteTable.front(), 2);  // the table is rebuilt, reversed
}

TEST(SectionSettings, OlderFormShortAndEarlyEndingLines) {
  SectionModel s;
  ASSERT_TRUE(SectionSettingsFromText(
      s, "255 16711680 65280 65535 50 70 1 20 8421504 0 16777215 0 10 10 10 1 0 1 1 0 0"));
  EXPECT_EQ(s.Palette.Colors, (arofintM{255, 65280, 65535, 16711680}));
  EXPECT_EQ(s.MarginLeft, 50);
  EXPECT_EQ(s.MarginRight, 70);
  EXPECT_EQ(s.MarginTop, 1);
  EXPECT_EQ(s.MarginBottom, 20);

  SectionModel t;
  const std::string before = SectionSettingsToText(t);
  EXPECT_FALSE(SectionSettingsFromText(t, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"));
  EXPECT_EQ(SectionSettingsToText(t), before);

  // The new form without its last two numbers keeps the stepping.
  t.Palette.Stepped = true;
  t.Palette.StepCount = 5;
  std::string text = before;
  text = text.substr(0, text.rfind(' '));
  text = text.substr(0, text.rfind(' '));
  ASSERT_TRUE(SectionSettingsFromText(t, text));
  EXPECT_TRUE(t.Palette.Stepped);
  EXPECT_EQ(t.Palette.StepCount, 5);

  // Enough words, but the numbers end inside the tick list: nothing is read beyond them.
  SectionModel u;
  EXPECT_FALSE(SectionSettingsFromText(u, "-999 40 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21"));
  EXPECT_EQ(u.Palette.Colors.size(), 5u);
  // Numbers end among the switches: the fields present are read, the rest stay.
  ASSERT_TRUE(SectionSettingsFromText(u, "-999 2 1 2 0 100 11 12 13 14 15 16 17 18 19 20 21 a b c d e"));
  EXPECT_EQ(u.MarginLeft, 11);
  EXPECT_EQ(u.StepPercent, 21);
  EXPECT_TRUE(u.ShowMesh);
}

// A damaged project: the stored step count is clamped to the palette dialog's 4..50 before the
// colours are made from it.
TEST(SectionSettings, DamagedStepCountsAreClampedToTheDialogRange) {
  SectionModel s;
  s.Palette.Stepped = true;
  arofstrM words;
  SplitWords(SectionSettingsToText(s), 0, words);
  struct Case {
    std::string stored;
    int steps;
  };
  for (const Case& c : {Case{"2000000000", kMaxStepCount}, Case{"300000000", kMaxStepCount}, Case{"51", kMaxStepCount},
                        Case{"50", 50}, Case{"9", 9}, Case{"4", 4}, Case{"3", kMinStepCount}, Case{"-5", kMinStepCount}}) {
    SCOPED_TRACE(c.stored);
    std::string damaged;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) damaged += words[i] + " ";
    SectionModel t;
    ASSERT_TRUE(SectionSettingsFromText(t, damaged + c.stored));
    EXPECT_EQ(t.Palette.StepCount, c.steps);
    EXPECT_TRUE(t.Palette.Stepped);
  }
}

// A palette whose ticks are not on whole percents keeps its colours through the settings line.
TEST(SectionSettings, PaletteRoundTripKeepsTheColours) {
  SectionModel s;
  s.Palette.LoadPredefined(0);  // "Rainbow": ticks at 0, 33.3.., 66.6.., 100
  const arofintM before = s.Palette.GetColors(15);
  SectionModel t;
  ASSERT_TRUE(SectionSettingsFromText(t, SectionSettingsToText(s)));
  EXPECT_EQ(t.Palette.Positions, s.Palette.Positions);
  EXPECT_EQ(t.Palette.GetColors(15), before);
}

}  // namespace
}  // namespace pelvanor::views2d
