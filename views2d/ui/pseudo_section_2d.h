#pragma once
// TPseudoSection2d, the contour-map component: a chart that shows scattered points or a regular
// grid as filled contour bands (or smooth bands) with smoothed isolines, the colour bar with its
// level labels, and the position and band under the cursor. Its data and every computation are
// views2d::ContourMap and the contour_*.h files; this class converts pixels and draws.
// The contour picture is recorded in picture units (PictureWidth x PictureHeight, y up) and
// replayed into the picture tool's image at the tool's pixel size. GUI thread only.

#include <QImage>
#include <QPicture>
#include <array>
#include <functional>
#include <string>

#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_widget.h"
#include "views2d/contour_labels.h"
#include "views2d/contour_map.h"
#include "views2d/ui/curve_overlay.h"
#include "views2d/ui/line_graph_overlay.h"

namespace pelvanor::chart {
class TPointSeries;
}

namespace pelvanor::views2d {

class TPseudoSection2d : public chart::TChart {
 public:
  explicit TPseudoSection2d(QWidget* parent = nullptr);
  ~TPseudoSection2d() override;

  ContourMap Map;
  std::string ColorBarTitle;  // markup text above the colour bar
  chart::TTeeFont ColorBarFont;
  std::function<void(TPseudoSection2d&)> OnCursorInfo;  // after every mouse move
  std::string CursorXYText, CursorValueText;
  int CursorZone = 0;  // 0 plot area, 1 left, 2 right, 3 top, 4 bottom margin
  double CursorX = 0, CursorY = 0;
  QPicture ContourPicture;
  chart::TChartImageTool* PictureTool = nullptr;
  chart::TPointSeries* PictureExtent = nullptr;
  chart::TPointSeries* GridPointSeries = nullptr;
  chart::TPointSeries* BoreholeSeries = nullptr;
  std::vector<tmet> IsolineLabelList;  // placed by the last labelling pass
  setting LineGraphs{*this};           // the line-graph overlay of view modes 2 and 3
  multigraph CurvesA, CurvesB;         // the two curve overlays

  // Filling: ClearPoints, then AddPoint per point (or GridMode with GridNodes and GridValues);
  // then Rebuild(changed), UpdateLevels, ViewChanged.
  void ClearPoints() { Map.ClearPoints(); }
  void AddPoint(const std::string& label, std::uint8_t flag, double x, double y, double value);
  void Rebuild(bool changed);
  void UpdateLevels();
  // Plotted coordinates from the axes, extents, scales; redraws the contour picture.
  void ViewChanged();
  // Replays the contour picture (and the smooth bands) into the picture tool's image.
  void RefreshImage();
  // Configures the chart for Map.ViewMode (0 pseudo-section, 1 plan map, 2 graphs along lines,
  // 3 coloured points; the main window then fills LineGraphs.Lines, ComputeBounds and
  // RebuildSeries).
  void ApplyViewMode();
  std::string SettingsToText();
  void SettingsFromText(const std::string& text);
  void SetDefaults();

  // Cursor read-out for chart pixel (x, y), as a mouse move gives it.
  void ChartMouseMove(int x, int y);
  void UpdateCursorZone(int x, int y);

 private:
  // Picture tool rectangle (left, top, width, height) of the last label placement; -1 none.
  std::array<int, 4> labelPlacement_{-1, -1, -1, -1};
  QRect labelArea_;  // the visible part of the picture the labels were placed on

  void AfterDraw(QPainter& painter);
  void PlaceIsolineLabels(QPainter& painter);
  void DrawIsolineLabels(QPainter& painter);
  void DrawColorBar(QPainter& painter, int left, int top, int height, int width);
  void ChartMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y);
  void PlaceLegend(int& left, int& top);
  void RefreshGridPoints(bool changed);
  void UpdatePlottedCoordinates();
  void ApplyMargins();
  void ReadMargins();
  QSize PictureSize() const;
};

}  // namespace pelvanor::views2d
