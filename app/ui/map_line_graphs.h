#pragma once
// The data map's line-graph overlay as the data views use it: the per-line points and titles go
// into the contour-map component's `setting`, whose bounds, series and labels it builds.
// GUI thread only.

#include "app/ui/line_graph_overlay.h"

namespace pelvanor::views2d {
class setting;
}

class TpvMapLineGraphs : public LineGraphOverlay {
public:
  // graphs must outlive this object.
  explicit TpvMapLineGraphs(pelvanor::views2d::setting& graphs) : graphs_(graphs) {}

  void SetLines(const LineGraphLines& lines, const pelvanor::arofstrM& titles) override;
  void ComputeBounds() override;
  bool HasLineSeries() const override;
  void RebuildSeries(bool rebuild, bool full) override;
  void LabelLineEnds() override;
  std::string SettingsToText() const override;
  void SettingsFromText(const std::string& text) override;

private:
  pelvanor::views2d::setting& graphs_;
};
