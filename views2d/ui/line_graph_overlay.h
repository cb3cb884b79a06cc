#pragma once
// The line-graph overlay of a contour map (`setting`): in mode 0 every survey line carries a graph
// of its values offset sideways from the line (a band coloured by value, and a second graph as a
// line), drawn by the CPU rasteriser into the contour map's picture tool with alpha, so that
// transparency blends with the map beneath; in mode 1 the points are dots coloured by value. The
// overlay owns its line series and the line-end label series on the owner chart, draws the colour
// legend beside the chart legend, highlights a clicked line and scales graphs or dots with the
// mouse wheel. The geometry and the value scale are views2d/overlay_*.h. GUI thread only.

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "numerics/missing_value.h"
#include "views2d/overlay_settings.h"

class QPainter;
class QWidget;

namespace pelvanor::chart {
class TChart;
class TChartImageTool;
class TChartSeries;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor::views2d {

// One point of a survey line (the six slots of a line point record).
struct TLineGraphPoint {
  double X = 0, Y = 0;                 // chart units
  double Value = MissingValue;   // MissingValue: no value, the point is skipped
  double Second = MissingValue;  // the second graph's value; MissingValue: none
  double Position = 0;           // along the line; lines are sorted by it
  int PointIndex = 0;            // index of the observation point
};

class setting {
 public:
  explicit setting(chart::TChart& owner);
  ~setting();
  setting(const setting&) = delete;
  setting& operator=(const setting&) = delete;

  std::vector<std::vector<TLineGraphPoint>> Lines;  // one array per survey line
  std::vector<std::string> Titles;                  // one title per line
  TOverlaySettings Settings;  // stops, range, origin, scale, bounding box, mode
  std::vector<TColor> Palette;  // 257 colours from the stops
  std::vector<chart::TChartSeries*> LineSeries;  // one per line, owned by the chart
  chart::TChartImageTool* ImageTool = nullptr;   // the picture on the owner chart
  chart::TPointSeries* ExtentSeries = nullptr;   // two invisible corners placing the picture
  chart::TPointSeries* LabelSeries = nullptr;    // line titles at the line ends
  double XUnitsPerPixel = 0, YUnitsPerPixel = 0;
  int ImageWidth = 0, ImageHeight = 0;
  // Called when the "Settings" dialog closed (the main window refreshes its data map).
  std::function<void()> OnSettingsChanged;

  // Takes over the owner chart's events for view modes 2 and 3 (ImageTool and ExtentSeries set
  // by the caller just before); sets the defaults while the stops are empty.
  void AttachToChart();
  // Releases the chart events again (the contour view modes).
  void DetachFromChart();
  // Bounding box of all line points, then ComputeScaling.
  void ComputeBounds();
  // Origin, range and graph scale from the line values and the primary screen's size.
  void ComputeScaling();
  // Builds one series per line (error series in mode 0, coloured points in mode 1).
  void RebuildSeries(bool rebuild, bool full);
  // Frees the line series.
  void FreeSeries();
  // One label per line at its last point: the line's title while its series is shown.
  void LabelLineEnds();
  // The same, and a repaint (after a legend check box switched a line).
  void RelabelLineEnds();
  // Sizes the picture to the image tool's rectangle and renders it (mode 0).
  void ResizeOverlay();
  // Draws the mode-0 graphs into the image tool's picture: transparent where no graph lies.
  void RenderOverlay();
  void DrawColorLegend(QPainter& painter);
  TColor ValueColor(double value) const;
  void BuildTexture();
  void SeriesClick(chart::TChartSeries& series);
  void WheelUp() { Wheel(true); }
  void WheelDown() { Wheel(false); }
  std::string SettingsToText() const;
  void SettingsFromText(const std::string& text);
  void ShowSettingsDialog(QWidget* owner);

 private:
  chart::TChart& owner_;
  bool inWheel_ = false;
  void Wheel(bool up);
  void FillLineEndLabels();
  // Turns the line-end label of line index along the line's last segment.
  void LabelMarkText(int index, std::string& text) const;
  void FillSeries(chart::TChartSeries& series, const std::vector<TLineGraphPoint>& line) const;
  void DrawLineGraph(QImage& picture, const chart::TChartSeries& series);
};

}  // namespace pelvanor::views2d
