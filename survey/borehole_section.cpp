/*
 * Turns prepared ShownSamples into the data for drawing on the section. SetLogEdges sets the edges
 * that CurvePoints spreads values between, SharedLimits gives the limits passed to CurvePoints and
 * ColumnRows, and LayerHint keeps HintLayer between calls. A depth is looked up in the first
 * sample interval that holds it.
 */
#include "survey/borehole_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/interpolation.h"
#include "numerics/number_text.h"

namespace pelvanor::survey {
namespace {

bool InRange(double position, double min, double max) { return min <= position && position <= max; }

// The first pair interval i with depth_i <= e <= depth_(i+1); -1 when none.
int IntervalAt(const arofcomplexM& samples, double e) {
  // Fewer than two samples give -1. In list form a layer's bottom depth matches interval 2j (layer
  // j) before the zero-length step to the next layer's top.
  for (std::size_t i = 0; i + 1 < samples.size(); ++i)
    if (samples[i].re <= e && e <= samples[i + 1].re) return static_cast<int>(i);
  return -1;
}

double InterpolateAt(const arofcomplexM& samples, int i, double e) {
  return InterpolateLinear(e, samples[i].re, samples[i + 1].re, samples[i].im, samples[i + 1].im);
}

int32_t RoundedEntry(const arofintM& entries, const arofcomplexM& samples, int i, double e) {
  // Past the last entry pair this returns the last entry, or 0 when there are no entries; inside a
  // list-form layer both entries are equal, so rounding keeps that value.
  if (static_cast<std::size_t>(i + 1) >= entries.size()) return entries.empty() ? 0 : entries.back();
  return static_cast<int32_t>(
      std::lround(InterpolateLinear(e, samples[i].re, samples[i + 1].re, entries[i], entries[i + 1])));
}

int32_t PaletteColor(const ColumnColouring& c, double v, complexM limits) {
  if (c.PaletteTable.empty()) return 0;
  const int last = static_cast<int>(c.PaletteTable.size()) - 1;
  const double span = std::fabs(limits.im - limits.re);
  // Entry 0 holds the highest value: with limits (0, 10), 100 steps and v = 7.5 the index is
  // round(2.5 * 100 / 10) = 25; values beyond the limits clamp to the ends of the table.
  const long index = span > 0 ? std::lround((limits.im - v) * c.PaletteSteps / span) : last / 2;
  return c.PaletteTable[std::clamp<long>(index, 0, last)];
}

}  // namespace

bool DrawnInRange(const carotagedata& log, double min, double max) {
  return log.OnSection && InRange(log.Position, min, max);
}

void SetLogEdges(carotagedata& log, double min, double max) {
  const double half = std::fabs(max - min) * log.WidthPercent / 100;
  log.LeftEdge = log.Position - half;
  log.RightEdge = log.Position + half;
}

complexM SharedLimits(const arcar& list, std::size_t k, double min, double max) {
  const carotagedata& log = list[k];
  complexM limits{log.ShownMin, log.ShownMax};
  if (log.Norming != 0 && log.Norming != 1) return limits;
  for (std::size_t other = 0; other < list.size(); ++other) {
    const carotagedata& o = list[other];
    // Only the Position of the other logs is tested against the range; log k always keeps its own
    // limits.
    if (other == k || !InRange(o.Position, min, max) || o.DataIndex != log.DataIndex || o.Kind != log.Kind) continue;
    limits.re = std::min(limits.re, o.ShownMin);
    limits.im = std::max(limits.im, o.ShownMax);
  }
  return limits;
}

arofcomplexM CurvePoints(const carotagedata& log, double top, complexM limits) {
  const double width = std::fabs(log.LeftEdge - log.RightEdge);
  const double span = limits.im - limits.re;
  const bool tilted = log.Angle != 0 && !IsMissing(log.Angle);
  const double c = std::cos(log.Angle * std::numbers::pi / 180), s = std::sin(log.Angle * std::numbers::pi / 180);
  arofcomplexM points;
  for (const complexM& sample : log.ShownSamples) {
    const double d = sample.re;
    // A value of lo lands on LeftEdge and a value of hi lands one edge distance to its right.
    const double h = span != 0 ? log.LeftEdge + width * (sample.im - limits.re) / span : log.Position;
    if (!tilted) {
      points.push_back({h, top + d});
      continue;
    }
    const double h1 = h - log.Position;
    // Turns (h1, d) about the borehole top by Angle: at Angle 90 a sample 10 deep on the axis
    // lands about 10 to the left of Position, at the top's depth.
    points.push_back({h1 * c - d * s + log.Position, top + h1 * s + d * c});
  }
  if (tilted && points.size() > 1) {
    const double first = log.ShownSamples.front().re, last = log.ShownSamples.back().re;
    // Closes the outline by going up the axis from the last depth to the first, then back to the
    // first point.
    points.push_back({log.Position - last * s, top + last * c});
    points.push_back({log.Position - first * s, top + first * c});
    points.push_back(points.front());
  }
  return points;
}

std::vector<ColumnRow> ColumnRows(const carotagedata& log, complexM limits, const arofdoubleM& rowDepths,
                                  const ColumnColouring& colouring) {
  std::vector<ColumnRow> rows(rowDepths.size());
  const arofcomplexM& samples = log.ShownSamples;
  // Otherwise a kind 3 column is coloured through the palette, like a colour column.
  const bool modelColours = log.Kind == 3 && colouring.IsActiveParameter(log.DataIndex) && colouring.ModelColor;
  int previousPattern = -1;
  for (std::size_t y = 0; y < rowDepths.size(); ++y) {
    const double e = rowDepths[y];
    const int i = IntervalAt(samples, e);
    if (i < 0) continue;
    ColumnRow& row = rows[y];
    row.Painted = true;
    if (log.Kind == 2) {
      row.Color = RoundedEntry(log.Colors, samples, i, e);
      row.Pattern = RoundedEntry(log.Patterns, samples, i, e);
      // previousPattern starts at -1, so the first painted row of a patterned column gets a
      // divider; unpainted rows leave previousPattern unchanged.
      row.Divider = row.Pattern != previousPattern;
      previousPattern = row.Pattern;
    } else if (modelColours) {
      const double v = InterpolateAt(samples, i, e);
      // exp undoes the logarithm taken under LogScale before the value goes to ModelColor.
      row.Color = colouring.ModelColor(log.LogScale ? std::exp(v) : v);
    } else {
      row.Color = PaletteColor(colouring, InterpolateAt(samples, i, e), limits);
    }
  }
  return rows;
}

std::string LayerHint(carotagedata& log, double depth) {
  if (log.Kind != 2) return {};
  const int i = IntervalAt(log.ShownSamples, depth);
  if (i == log.HintLayer) return {};
  // HintLayer is set before the name check, so a layer without a name is also not looked up twice
  // in a row.
  log.HintLayer = i;
  if (i < 0 || static_cast<std::size_t>(i) >= log.LayerNames.size()) return {};
  const double thickness = log.ShownSamples[i + 1].re - log.ShownSamples[i].re;
  return log.LayerNames[i] + " H = " + FormatNumber(thickness, 0, 1);
}

}  // namespace pelvanor::survey
