/*
 * Builds the default style of the overlay's curves by setting up a throwaway line series and
 * turning it into style text, and resets or drops the overlay's curve state. SetDefaults stores
 * that text as both the current and the default series style.
 */
#include "views2d/ui/curve_overlay.h"

#include "chartext/series_style_text.h"
#include "platform/chart/chart_series.h"

namespace pelvanor::views2d {

std::string TemplateCurveStyle() {
  chart::TLineSeries series;
  series.SeriesEditorOff = true;
  series.SeriesColor = chart::clBlack;
  series.Pointer.Visible = true;
  series.Pointer.Style = chart::psCircle;
  series.Pointer.Brush.Color = chart::clWhite;
  series.Pointer.Pen.Color = chart::clBlack;
  series.Pointer.HorizSize = series.Pointer.VertSize = 2;
  series.Marks.Visible = series.Marks.Transparent = true;
  series.Marks.Style = chart::smsLabel;
  series.Marks.Font.Color = chart::clBlack;
  series.Marks.Frame.Visible = false;
  series.Marks.ArrowLength = 0;
  series.Marks.Font.Name = "small fonts";
  series.Marks.Font.Size = 7;
  return chartext::SeriesStyleToText(&series);
}

void multigraph::SetDefaults() {
  CurveCount = 0;
  Settings = TCurveOverlaySettings{};
  SeriesStyle = DefaultSeriesStyle = TemplateCurveStyle();
  // Runs after Settings is reset, so the current and the default settings text both describe the
  // fresh defaults.
  SettingsText = DefaultSettings = SettingsToText();
}

void multigraph::FreeCurves() {
  Curves.clear();
  CurveColors.clear();
}

}  // namespace pelvanor::views2d
