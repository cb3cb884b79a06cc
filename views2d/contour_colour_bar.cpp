/*
 * Turns a contour map's levels and colours into colour-bar geometry, and a picture colour back
 * into its level or band. All labels are formatted together by BarLabels before the bands are
 * stacked from the top, so one bar shares one text form.
 */
#include "views2d/contour_colour_bar.h"

#include <algorithm>
#include <cmath>

#include "numerics/number_text.h"
#include "views2d/colour_bar_scale.h"

namespace pelvanor::views2d {

std::string FormatLevelLabel(double value) { return TickLabel(value); }

ColourBarLayout LayoutColourBar(const ContourMap& map, int y, int h, int e) {
  ColourBarLayout layout;
  const int m = static_cast<int>(map.FillColors.size());
  if (map.LineColors.empty() || m == 0) return layout;
  // Bands share the height equally: h = 100 with 4 fill colours gives 25-pixel bands, band i
  // starting at row nearbyint(y + 25 i) with FillColors[3 - i], so the highest band is on top.
  const double r = static_cast<double>(h) / m;
  arofdoubleM values;
  for (double level : map.Levels) values.push_back(level * map.ValueFactor);
  const arofstrM texts = BarLabels(values);
  double lastBottom = -1e300;
  for (int i = 0; i < m; ++i) {
    const double t = y + i * r;
    layout.bands.push_back({static_cast<int>(std::nearbyint(t)), static_cast<int>(std::nearbyint(y + (i + 1) * r)),
                            map.FillColors[m - 1 - i]});
    const int level = m - 1 - i;
    // The top edge of band i carries level m - 1 - i, so with 4 fills row y + 25 gets level 2; the
    // bar's own top (i = 0) has no label.
    if (i == 0 || level >= static_cast<int>(map.Levels.size())) continue;
    ColourBarLabel label;
    label.row = static_cast<int>(std::nearbyint(t));
    label.textTop = static_cast<int>(std::nearbyint(t - e / 2.0));
    label.tickColour = level < static_cast<int>(map.LineColors.size()) ? map.LineColors[level] : 0;
    label.text = texts[static_cast<std::size_t>(level)];
    // A skipped label leaves lastBottom unchanged. With e = 12 and labels at rows 25 and 30, the
    // first ends at row 31 and the second, starting at row 24, is skipped.
    label.shown = t - e / 2.0 >= lastBottom;
    if (label.shown) lastBottom = t + e / 2.0;
    layout.labels.push_back(label);
  }
  return layout;
}

std::string CursorValueText(const ContourMap& map, TColor colour) {
  const auto level = [&map](std::size_t i) { return FormatNumber(map.Levels[i], 1, 1); };
  const std::size_t n = map.Levels.size();
  for (std::size_t i = 0; i < map.LineColors.size() && i < n; ++i)
    if (map.LineColors[i] == colour) return level(i);
  for (std::size_t i = 0; i < map.FillColors.size() && n > 0; ++i) {
    if (map.FillColors[i] != colour) continue;
    // Fill i lies between levels i - 1 and i. With 3 levels, fill 0 reads "<" and level 0, fill 1
    // reads "level 0 - level 1", and fill 3 reads ">" and level 2.
    std::string text = i == 0 ? "<" : i >= n ? ">" : level(i - 1) + " - ";
    text += level(i == 0 ? 0 : std::min(i, n - 1));
    return text;
  }
  return {};
}

}  // namespace pelvanor::views2d
