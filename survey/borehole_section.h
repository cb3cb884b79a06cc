#pragma once
// Drawing geometry of borehole logs on a model section (x horizontal, z depth downwards): the
// drawn edges, the limits a log shares with its neighbours, the points of a curve (turned about
// the borehole top when the log is tilted) and the colour and fill pattern of every pixel row of
// a column picture. Pure functions; the painter in ui/ turns them into pixels.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// Whether the log is drawn over the horizontal range [min, max]: on the section and inside it.
bool DrawnInRange(const carotagedata& log, double min, double max);

// LeftEdge and RightEdge: Position -/+ WidthPercent % of the range's length.
void SetLogEdges(carotagedata& log, double min, double max);

// (lo, hi) of log k: its own ShownMin and ShownMax, widened (Norming 0 or 1) by those of every
// other log whose Position lies in [min, max] and that has the same Kind and DataIndex. Without a
// range (the 3D view) every log of the list counts.
complexM SharedLimits(const arcar& list, std::size_t k, double min = -HUGE_VAL, double max = HUGE_VAL);

// The section points (re = x, im = z) of a curve whose borehole starts at depth top: each shown
// value placed between LeftEdge (lo) and RightEdge (hi); on the borehole axis when lo = hi. A
// tilted curve (Angle neither 0 nor missing) is turned about the borehole top by Angle and closed
// along the borehole axis with three more points.
arofcomplexM CurvePoints(const carotagedata& log, double top, complexM limits);

// How column values become colours.
struct ColumnColouring {
  arofintM PaletteTable;  // the section's palette, entry 0 the colour of the highest value
  int PaletteSteps = 0;   // its step count
  int ActiveParameter = 0;
  // The section's own colour of a model value (kind 3 columns of the active parameter).
  std::function<int32_t(double)> ModelColor;

  // Whether the model parameter index (0 magnetic susceptibility, 1 density) is the active one.
  bool IsActiveParameter(int index) const { return index == ActiveParameter; }
};

// One pixel row of a column picture.
struct ColumnRow {
  bool Painted = false;  // false: outside every layer, left as it is
  int32_t Color = 0;     // 0x00BBGGRR
  int32_t Pattern = -1;  // lithology brush (0..7) or gallery picture (8..127); -1 a plain line
  bool Divider = false;  // a black line across the row (lithology: the pattern changed)
};

// The rows at the given depths below the borehole top (one per pixel row).
// Colour columns are coloured through the palette between the limits (its middle entry when they
// are equal), a model-parameter column of the active parameter with ModelColor, a lithology
// column by its layer's colour and pattern.
std::vector<ColumnRow> ColumnRows(const carotagedata& log, complexM limits, const arofdoubleM& rowDepths,
                                  const ColumnColouring& colouring);

// The hint of a lithology column's layer at the given depth below the borehole top: the layer's
// name, " H = " and its thickness, only when the layer differs from the one hinted last
// (HintLayer, updated) and has a LayerNames entry; empty otherwise. Outside every layer
// HintLayer becomes -1, so the same layer is hinted again when the mouse comes back.
std::string LayerHint(carotagedata& log, double depth);

}  // namespace pelvanor::survey
