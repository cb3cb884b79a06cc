/*
 * Checks the text form of TCurveOverlaySettings: twelve space-separated numbers in a fixed order
 * (four palette colours, constant colour, the line, pointer and border apply flags, line, border
 * and pointer colours, colour mode) that write and read back unchanged.
 */
#include "views2d/curve_overlay_settings.h"

#include <gtest/gtest.h>

namespace pelvanor::views2d {
namespace {

TEST(CurveOverlaySettings, DefaultTextAndTheTwelveNumbers) {
  TCurveOverlaySettings s;
  EXPECT_EQ(CurveOverlaySettingsToText(s), "255 65280 32768 16711680 0 0 1 0 0 0 16777215 0");

  ASSERT_TRUE(CurveOverlaySettingsFromText(s, "1 2 3 4 5 1 0 1 6 7 8 2"));
  EXPECT_EQ(s.PaletteColors, (std::array<TColor, 4>{1, 2, 3, 4}));
  EXPECT_EQ(s.ConstantColor, 5);
  EXPECT_TRUE(s.ApplyLineColor);
  EXPECT_FALSE(s.ApplyPointerColor);
  EXPECT_TRUE(s.ApplyBorderColor);
  EXPECT_EQ(s.LineColor, 6);
  EXPECT_EQ(s.BorderColor, 7);
  EXPECT_EQ(s.PointerColor, 8);
  EXPECT_EQ(s.ColorMode, 2);
  EXPECT_EQ(CurveOverlaySettingsToText(s), "1 2 3 4 5 1 0 1 6 7 8 2");
}

TEST(CurveOverlaySettings, ElevenNumbersOrANonNumberChangeNothing) {
  // Eleven numbers, a non-number or empty text make reading fail and leave every field at its
  // default, so nothing is applied partially.
  for (const char* text : {"1 2 3 4 5 1 0 1 6 7 8", "1 2 3 4 5 1 0 1 6 7 x 2", ""}) {
    TCurveOverlaySettings s;
    EXPECT_FALSE(CurveOverlaySettingsFromText(s, text)) << text;
    EXPECT_EQ(CurveOverlaySettingsToText(s), "255 65280 32768 16711680 0 0 1 0 0 0 16777215 0");
  }
}

}  // namespace
}  // namespace pelvanor::views2d
