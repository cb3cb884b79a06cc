/*
 * Adapts LineGraphOverlay to the contour map's setting. SetLines copies each line's points and
 * titles into it, and every other method passes straight through to setting's method of the same
 * name.
 */
#include "app/ui/map_line_graphs.h"

#include "views2d/ui/line_graph_overlay.h"

void TpvMapLineGraphs::SetLines(const LineGraphLines& lines, const pelvanor::arofstrM& titles) {
  // assign drops the previous lines, so each call replaces all of them.
  graphs_.Lines.assign(lines.size(), {});
  for (std::size_t l = 0; l < lines.size(); ++l)
    for (const LineGraphPoint& p : lines[l])
      graphs_.Lines[l].push_back({p.X, p.Y, p.Value, p.Second, p.Position, p.Index});
  // One title per line; lines without a name get an empty one.
  graphs_.Titles.assign(lines.size(), {});
  // Example: three lines with two titles give the third line an empty title; titles beyond the
  // number of lines are ignored.
  for (std::size_t l = 0; l < lines.size() && l < titles.size(); ++l) graphs_.Titles[l] = titles[l];
}

void TpvMapLineGraphs::ComputeBounds() { graphs_.ComputeBounds(); }

bool TpvMapLineGraphs::HasLineSeries() const { return !graphs_.LineSeries.empty(); }

void TpvMapLineGraphs::RebuildSeries(bool rebuild, bool full) { graphs_.RebuildSeries(rebuild, full); }

void TpvMapLineGraphs::LabelLineEnds() { graphs_.LabelLineEnds(); }

std::string TpvMapLineGraphs::SettingsToText() const { return graphs_.SettingsToText(); }

void TpvMapLineGraphs::SettingsFromText(const std::string& text) { graphs_.SettingsFromText(text); }
