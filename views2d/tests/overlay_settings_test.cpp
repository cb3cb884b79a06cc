/*
 * Tests the text form of the overlay settings. The form holds 23 numbers behind a leading blank:
 * stop colours, stop switches, pointer size, transparency, value limits, origin, scale, axis
 * limits and a second colour, with the reals given four decimals. Texts are read back and written
 * again. The tests also cover the wheel step, which changes either the pointer size or the graph
 * scale depending on the mode.
 */
#include "views2d/overlay_settings.h"

#include <gtest/gtest.h>

#include "numerics/missing_value.h"

namespace pelvanor::views2d {
namespace {

// The defaults with the first stop switched off, so a 0 shows among the six switches.
TOverlaySettings Sample() {
  TOverlaySettings s;
  SetOverlayDefaults(s);
  s.ColorEnabled[0] = false;
  s.PointerSize = 7;
  s.Transparency = 50;
  s.MinValue = -12.5;
  s.MaxValue = 30.25;
  s.Origin = 0.125;
  s.Scale = 2.5;
  s.XMin = 1000;
  s.XMax = 2000.5;
  s.YMin = -3;
  s.YMax = 4;
  s.SecondColor = 65280;
  return s;
}

TEST(OverlaySettingsText, RoundTripsAllTwentyThreeFieldsBehindALeadingBlank) {
  std::string text = "kept";
  // Default-constructed settings have no stops, so the text is left as it was.
  OverlaySettingsToText(TOverlaySettings{}, text);
  EXPECT_EQ(text, "kept");  // no stops yet: nothing written

  OverlaySettingsToText(Sample(), text);
  EXPECT_EQ(text,
            " 16711680 65280 16777215 16777215 65535 255 0 1 1 1 1 1 7 50 -12.5000 30.2500 0.1250 2.5000"
            " 1000.0000 2000.5000 -3.0000 4.0000 65280");
  TOverlaySettings read;
  ASSERT_TRUE(OverlaySettingsFromText(read, text));
  std::string again;
  OverlaySettingsToText(read, again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(read.Colors, Sample().Colors);
  EXPECT_EQ(read.ColorEnabled, Sample().ColorEnabled);
  EXPECT_EQ(read.XMax, 2000.5);
}

TEST(OverlaySettingsText, ShortOrBadTextsChangeNothingAndTwentyTwoFieldsKeepTheSecondColour) {
  std::string text;
  OverlaySettingsToText(Sample(), text);
  // Dropping the last number leaves 22 fields; these still read, and the trailing blanks are
  // ignored.
  const std::string twentyTwo = text.substr(0, text.rfind(' '));
  TOverlaySettings s;
  SetOverlayDefaults(s);
  s.SecondColor = 123;
  ASSERT_TRUE(OverlaySettingsFromText(s, twentyTwo + "  "));
  EXPECT_EQ(s.SecondColor, 123);
  EXPECT_EQ(s.PointerSize, 7);

  const std::string twentyOne = twentyTwo.substr(0, twentyTwo.rfind(' '));
  std::string badInteger = text;
  // "7.5" where the integer pointer size belongs makes the whole read fail.
  badInteger.replace(badInteger.find(" 7 50 "), 6, " 7.5 50 ");
  for (const std::string& bad : {twentyOne, badInteger}) {
    TOverlaySettings kept;
    SetOverlayDefaults(kept);
    EXPECT_FALSE(OverlaySettingsFromText(kept, bad)) << bad;
    // A failed read keeps the defaults, such as pointer size 3 and first colour 16711680.
    EXPECT_EQ(kept.PointerSize, 3);
    EXPECT_EQ(kept.Colors[0], 16711680);
  }
  // An unreadable number becomes MissingValue, as stored texts have always read.
  std::string badNumber = text;
  badNumber.replace(badNumber.find(" 2.5000 "), 8, " abc ");
  ASSERT_TRUE(OverlaySettingsFromText(s, badNumber));
  EXPECT_EQ(s.Scale, MissingValue);
}

TEST(OverlayWheel, PointsStayWithinTwoToFortyAndGraphsScaleByOnePointTwo) {
  TOverlaySettings s;
  s.Mode = 1;
  s.PointerSize = 39;
  // In mode 1 each step moves the pointer size by 1: 39 goes to 40 and then stays there, and 3
  // goes to 2 and stays.
  for (int i = 0; i < 3; ++i) OverlayWheel(s, true);
  EXPECT_EQ(s.PointerSize, 40);
  s.PointerSize = 3;
  for (int i = 0; i < 3; ++i) OverlayWheel(s, false);
  EXPECT_EQ(s.PointerSize, 2);
  s.Mode = 0;
  s.Scale = 10;
  OverlayWheel(s, true);
  // In mode 0 each step multiplies the scale by 1.2 or divides it by 1.2: 10 x 1.2 = 12, then 12 /
  // 1.2 / 1.2 = 10 / 1.2.
  EXPECT_DOUBLE_EQ(s.Scale, 12);
  OverlayWheel(s, false);
  OverlayWheel(s, false);
  EXPECT_DOUBLE_EQ(s.Scale, 10 / 1.2);
}

}  // namespace
}  // namespace pelvanor::views2d
