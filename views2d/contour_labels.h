#pragma once
// Isoline labels of the contour map: distinct line colours (so that a raster of the picture tells
// the isolines apart), the label texts, and the search for straight, uncrowded stretches of the
// isolines on an integer raster of the visible picture.

#include <functional>
#include <string>
#include <vector>

#include "views2d/contour_map.h"

namespace pelvanor::views2d {

// The colour with 1 added to (step +1) or taken from (step -1) each of R, G and B, within 0..255.
TColor NudgeColor(TColor colour, int step);

// Gives every shown isoline a colour that is no fill colour, not white and not the colour of an
// earlier shown line, by the fewest +1 or -1 steps of all three channels (a nudge down is taken
// when it is closer, or the walk up stays on a clash, and it is not black 0).
void MakeLineColorsDistinct(const arofintM& fillColors, arofintM& lineColors, const arofboolM& lineFlags);

struct LevelLabel {
  int level = 0;  // index in Levels
  std::string text;
  TColor colour = 0;
};

// The labelled levels: values times ValueFactor, rounded (RoundLevels, 0.1 on a log scale, else
// 0.03) and formatted as on the colour bar. Up to ten shown levels are all labelled; with more,
// those whose index is a multiple of the smallest k >= 2 that leaves 1 to 9 of them.
std::vector<LevelLabel> LabelLevels(const ContourMap& map);

// A raster of the visible picture: per pixel the index of its colour in the label list, or -1.
struct LabelRaster {
  int width = 0, height = 0;
  std::vector<int> index;
  int At(int column, int row) const { return index[static_cast<std::size_t>(row) * width + column]; }
  void Set(int column, int row, int value) { index[static_cast<std::size_t>(row) * width + column] = value; }
};

// One placed label (and, while placing, one candidate).
struct tmet {
  int column = 0, row = 0;  // centre in raster pixels
  int level = 1;            // box size step reached
  bool done = false;
  TColor colour = 0;
  std::string text;
  bool vertical = false;
  bool used = false;
};

// Text width and height of a label in pixels.
using LabelMetrics = std::function<std::pair<int, int>(const std::string& text)>;

// Places up to four labels per labelled level where its line crosses a free box once on each
// side (horizontal boxes first; turned boxes when at most three horizontal places exist), the
// first nearest the centre, the others far from the chosen ones. Chosen boxes are marked in the
// raster so that later levels keep clear of them. Nothing for a raster under 10 x 10 pixels.
std::vector<tmet> PlaceIsolineLabels(LabelRaster& raster, const std::vector<LevelLabel>& labels, const LabelMetrics& metrics);

}  // namespace pelvanor::views2d
