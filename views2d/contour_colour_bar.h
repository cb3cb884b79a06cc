#pragma once
// The contour map's colour bar: one band per fill colour (highest on top), a tick and a label at
// each level between bands; labels that would overlap the one above are skipped.

#include <string>
#include <vector>

#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// Text of a colour-bar label: the shortest general form (up to 15 digits); when longer than 6
// characters the exponent form with 2 digits if that fits in 6 ("1234567" -> "1.2^6").
std::string FormatLevelLabel(double value);

struct ColourBarBand {
  int top = 0, bottom = 0;  // pixel rows
  TColor colour = 0;
};

struct ColourBarLabel {
  int row = 0;          // the boundary's pixel row (tick position)
  int textTop = 0;      // top of the text
  TColor tickColour = 0;
  std::string text;
  bool shown = false;   // false: skipped as crowded
};

// Labels of the bar share one text form (BarLabels).
struct ColourBarLayout {
  std::vector<ColourBarBand> bands;
  std::vector<ColourBarLabel> labels;  // from the top
};

// Layout of a bar at top y with height h for a text height e. Empty without line or fill colours.
ColourBarLayout LayoutColourBar(const ContourMap& map, int y, int h, int e);

// The cursor read-out of a picture colour: the level of a matching line colour ("FormatNumber"
// 1 decimal), else the band of a matching fill colour ("<" first level, ">" last level, or
// "lower - upper"); empty when no colour matches. Line colours are tried first.
std::string CursorValueText(const ContourMap& map, TColor colour);

}  // namespace pelvanor::views2d
