// The ruler drawing of an axis ("Draw ruler"): the axis line as bands between consecutive label
// positions, alternately black and white starting with black, twice the axis pen wide and
// outlined in black; a last band runs on to the axis end.
#pragma once

#include <vector>

#include "platform/chart/chart_axis.h"

class QPainter;

namespace pelvanor::chartext {

void DrawAxisRuler(QPainter& painter, const chart::TChartAxis& axis, const std::vector<chart::TAxisLabel>& labels);

}  // namespace pelvanor::chartext
