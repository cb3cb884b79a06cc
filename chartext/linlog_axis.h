// Linear-logarithmic axes and the added automatic-range rules: fixed automatic limits, the switch
// of a logarithmic axis to the linear-logarithmic scale when its range reaches zero or below, limits
// rounded outwards, the scale constant, decade labels and minor ticks. Qt-free and stateless.
#pragma once

#include <vector>

#include "platform/chart/chart_axis.h"

namespace pelvanor::chartext {

// Ceiling and floor that count a value within 1e-10 of an integer as that integer.
double TolerantCeil(double value);
double TolerantFloor(double value);
// Decade rounding D(x): 0 for 0, else sign(x) 10^k with k = log10|x| rounded half to even.
double DecadeRound(double value);
// Decade step N(c, n, v) = D(g(f(v) + n)), or 0 when 6c exceeds its magnitude.
double DecadeStep(double c, int n, double value);

// The scale constant C of an axis in linear-logarithmic mode over its current limits.
double LinLogScaleConstant(const chart::TChartAxis& axis);
// Rounds the axis limits outwards when RoundedLimits is set (linear with an increment, the
// linear-logarithmic scale per sign, a plain logarithmic axis per base).
void RoundAxisLimits(chart::TChartAxis& axis);
// Runs the added range rules after the automatic range was taken from the series: fixed automatic
// limits, the linear-logarithmic switch, rounded limits (of the automatic limits only) and the
// scale constant.
void AdjustAxisRange(chart::TChartAxis& axis);

// Labels of a linear-logarithmic axis: decades from the minimum's decade up past the maximum, those
// inside the range; texts show value x DisplayFactor.
std::vector<chart::TAxisLabel> LinLogLabels(const chart::TChartAxis& axis);
// Eight minor ticks between each label and the next decade, inside the range.
std::vector<double> LinLogMinorTicks(const chart::TChartAxis& axis, const std::vector<chart::TAxisLabel>& labels);

}  // namespace pelvanor::chartext
