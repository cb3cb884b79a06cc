// Axis titles placed in a corner of the plot instead of beside the axis, and the label rules that
// go with them (labels that read as zero show "0"; bottom labels under a corner title are left
// out). Qt-free and stateless; the chart's geometry comes from its last layout.
#pragma once

#include <string>

#include "platform/chart/chart_model.h"

namespace pelvanor::chartext {

struct TPointI {
  int X = 0, Y = 0;
  bool operator==(const TPointI&) const = default;
};

// The corner an axis' placed title goes to: its stored TitlePlacement, mirrored for the chart's
// bottom and left axes when they stand on the other side (and moved off the other axis' stored
// corner when the two would meet).
int EffectiveTitleCorner(const chart::TChartModel& chart, const chart::TChartAxis& axis);

// Top-left corner of a placed title of extent w x h at corner code 1..4, from the plot rectangle,
// the chart's four standard axes and the drawing extent, kept inside the drawing.
TPointI PlacedTitlePosition(const chart::TChartModel& chart, int code, int w, int h);

// Top-left corner of a placed title with code 0: a horizontal axis at its middle and one title
// height above the drawing's bottom; a vertical axis at half its line position and its middle.
TPointI UncorneredTitlePosition(const chart::TChartModel& chart, const chart::TChartAxis& axis, int w, int h);

// Decides one unrotated label line of an axis: a text that reads as zero becomes "0"; on the
// bottom axis with a placed title at code 3 (4), a plain label whose right (left) half reaches the
// plot's right (left) edge is left out (false). centreX is the label's centre, halfWidth half
// its text width.
bool PlacedTitleLabelLine(const chart::TChartModel& chart, const chart::TChartAxis& axis, std::string& text,
                          int centreX, int halfWidth);

}  // namespace pelvanor::chartext
