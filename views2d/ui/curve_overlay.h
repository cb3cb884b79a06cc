#pragma once
// A curve overlay of a contour map (`multigraph`): how a set of line-series curves on the map is
// coloured (TCurveOverlaySettings with its settings text) and the one series style string applied
// to every curve, with their defaults. The curves themselves belong to the application; the
// overlay only refers to them. GUI thread only.

#include <string>
#include <vector>

#include "views2d/curve_overlay_settings.h"

namespace pelvanor::chart {
class TChart;
class TChartSeries;
}  // namespace pelvanor::chart

namespace pelvanor::views2d {

class multigraph {
 public:
  multigraph() = default;
  multigraph(const multigraph&) = delete;
  multigraph& operator=(const multigraph&) = delete;
  ~multigraph() { FreeCurves(); }

  int CurveCount = 0;
  TCurveOverlaySettings Settings;
  std::string SeriesStyle, DefaultSeriesStyle;  // style string of every curve
  std::string SettingsText, DefaultSettings;    // settings text of the defaults
  std::vector<chart::TChartSeries*> Curves;     // not owned
  std::vector<TColor> CurveColors;
  chart::TChart* Owner = nullptr;

  // The default settings, and the style of the template line series: black, white circles of
  // 2 x 2 pixels framed in black, transparent label marks in "small fonts" 7 without frame or
  // arrow.
  void SetDefaults();
  std::string SettingsToText() const { return CurveOverlaySettingsToText(Settings); }
  bool SettingsFromText(const std::string& text) { return CurveOverlaySettingsFromText(Settings, text); }
  // Forgets the curves (they belong to the application).
  void FreeCurves();
};

// The template series' style string.
std::string TemplateCurveStyle();

}  // namespace pelvanor::views2d
