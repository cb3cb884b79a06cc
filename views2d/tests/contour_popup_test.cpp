/*
 * Tests for the contour view's context menu. They check which items are visible for each mode,
 * zone and plane, when the menu opens, and that check marks follow ContourPopupChecks. They also
 * check when switching log scale on is allowed.
 */
#include "views2d/contour_popup.h"

#include <gtest/gtest.h>

#include <set>

namespace pelvanor::views2d {
namespace {

// Collects the indexes of all visible items, for comparison as a set.
std::set<int> Shown(const ContourPopupState& s) {
  std::set<int> items;
  for (int i = 0; i < kContourPopupItemCount; ++i)
    if (s.Visible[i]) items.insert(i);
  return items;
}

TEST(ContourPopup, VisibilityTable) {
  struct Case {
    int mode, zone, plane;
    bool opens;
    std::set<int> shown;
  };
  // Each case is mode, zone and plane, then whether the menu opens, then the set of visible items
  // expected.
  const Case cases[] = {
      {0, 1, 0, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}},
      {0, 4, 2, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12}},  // no model background on a pseudo-section
      {1, 2, 0, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {1, 3, 2, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {2, 1, 2, true, {4, 5, 6, 8, 9, 10, 11, 13, 14}},
      {3, 4, 1, true, {4, 5, 6, 8, 9, 10, 11}},
      {1, 0, 2, false, {13, 14}},  // over the plot area no menu opens
      {4, 1, 2, false, {}},
      {-1, 1, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.zone << " " << c.plane);
    const ContourPopupState s = ContourPopup(c.mode, c.zone, c.plane, {});
    EXPECT_EQ(s.Opens, c.opens);
    // When no menu opens, visibility is checked only in mode 1, where items 13 and 14 are still
    // set.
    if (c.opens || c.mode == 1) {
      EXPECT_EQ(Shown(s), c.shown);
    }
  }
  ContourPopupChecks checks;
  checks.EqualScale = checks.SmoothMode = true;
  const ContourPopupState s = ContourPopup(1, 1, 0, checks);
  EXPECT_TRUE(s.Checked[piEqualScale] && s.Checked[piSmoothMode]);
  EXPECT_FALSE(s.Checked[piLogScale] || s.Checked[piGridPoints] || s.Checked[piColorBar]);
  // The table of fixed captions is indexed from piEqualScale.
  EXPECT_STREQ(ContourPopupFixedCaptions[piExportKml - piEqualScale], "Export to kml file");
}

TEST(ContourPopup, LogScaleRefusedWhileALimitIsNotPositive) {
  // Log scale turns on only when both limits are positive; from true the result is false.
  EXPECT_TRUE(ToggledLogScale(false, 1, 2));
  EXPECT_FALSE(ToggledLogScale(false, 0, 2));
  EXPECT_FALSE(ToggledLogScale(false, 1, -3));
  EXPECT_FALSE(ToggledLogScale(true, 1, 2));
}

}  // namespace
}  // namespace pelvanor::views2d
