// The chart without its window: axes, series, tools, titles, legend, margins, zoom state, the
// geometry of the last drawing and the hit test of chart parts. Qt-free; the painter fills in
// the geometry and the widget adds events. Not thread-safe (GUI thread).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/chart/chart_axis.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_types.h"

class QPainter;

namespace pelvanor::chart {

class TChartHooks;
class TChartModel;

struct TChartTitle {
  std::string Text;  // markup text
  TTeeFont Font;
  bool Visible = true;
  TRectI Rect;  // where it was last drawn
};

struct TChartLegend {
  bool Visible = true;
  TTeeFont Font;
  TTeeShadow Shadow;
  bool CheckBoxes = false;
  bool CustomPosition = false;  // Left and Top are used and the plot is not narrowed
  int Left = 0, Top = 0;
  bool FrameVisible = true;
  bool ResizeChart = true;
  int FirstValue = 0;  // the first series listed when a legend scroll bar limits the rows
  TRectI Rect;  // last drawing
  int ItemCount = 0;   // last drawing: series that belong in the legend
  int ShownRows = 0;   // last drawing: how many of them are listed, from FirstValue on
  struct TItem {
    TChartSeries* Series = nullptr;
    TRectI Rect, CheckRect;
  };
  std::vector<TItem> Items;  // last drawing: the listed series
};

// Parts of a chart that the hit test tells apart.
enum TChartClickedPartStyle : int { cpNone = 0, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect,
                                    cpSeriesMarks, cpSubTitle, cpSubFoot };
struct TChartClickedPart {
  int Part = cpNone;
  TChartSeries* ASeries = nullptr;
  TChartAxis* AAxis = nullptr;
  int PointIndex = -1;
};

enum TPanningMode : int { pmNone = 0, pmHorizontal, pmVertical, pmBoth };

// A chart tool, drawn in the order of the tools list: before the series, or after them when
// InFront says so. Active tools see the window's mouse events after its OnMouse handlers and
// before the click dispatch, zoom and panning; a tool that returns true from MouseDown takes the
// press (none of those follow), and one that returns true from MouseMove asks for a repaint.
class TChartTool {
 public:
  virtual ~TChartTool() = default;
  bool Active = true;
  virtual void Draw(QPainter& painter, const TChartModel& chart) const = 0;
  virtual bool InFront() const { return false; }
  virtual bool MouseDown(TChartModel&, int /*button*/, int /*shift*/, int /*x*/, int /*y*/) { return false; }
  virtual bool MouseMove(TChartModel&, int /*shift*/, int /*x*/, int /*y*/) { return false; }
  virtual void MouseUp(TChartModel&, int /*x*/, int /*y*/) {}
};

// Flags shared by all charts of the program (one instance owned by the application).
struct TChartLayerState {
  bool ChartNoRepaint = false;   // changes do not ask charts to repaint
  bool ChartWheelScroll = true;  // the mouse wheel scrolls the vertical axes
  int LanguageIndex = 0;         // 0 English, 1 Russian captions
};

class TChartModel {
 public:
  TChartModel();
  virtual ~TChartModel() = default;
  TChartModel(const TChartModel&) = delete;
  TChartModel& operator=(const TChartModel&) = delete;

  TChartAxis LeftAxis{false, false}, BottomAxis{true, false}, RightAxis{false, true}, TopAxis{true, true};
  TChartTitle Title, Foot, SubTitle, SubFoot;
  TChartLegend Legend;
  TColor Color = clWhite;          // background around the plot
  TColor BackWallColor = clWhite;  // the plot area
  bool BackWallTransparent = false;
  int MarginLeft = 3, MarginTop = 4, MarginRight = 3, MarginBottom = 4;
  int MarginUnits = muPercent;
  bool AxisBehind = true;
  bool View3D = false;
  bool AllowZoom = true;
  TColor ZoomPenColor = clBlack;
  int AllowPanning = pmBoth;
  std::array<int, 4> PrintMargins{15, 15, 15, 15};  // left, top, right, bottom in percent
  bool PrintProportional = true;
  int PrintDetail = 0;  // the print preview's "Detail:": -100 (more) .. 0 (normal)
  int PrintPreviewPanelKind = 0;
  const TChartHooks* Hooks = nullptr;  // the chart extensions; not owned
  std::function<void(int& left, int& top)> OnGetLegendPos;
  // Called after the axes, grid and tools are drawn and before the series.
  std::function<void(QPainter&)> OnBeforeDrawSeries;

  // --- series ---
  // Adds a series (drawn after those already there) and returns it.
  template <class T>
  T& AddSeries(std::unique_ptr<T> series) {
    T& added = *series;
    AddSeriesBase(std::move(series));
    return added;
  }
  void AddSeriesBase(std::unique_ptr<TChartSeries> series);
  // Removes and frees a series; other pointers to it become invalid.
  void RemoveSeries(const TChartSeries* series);
  void MoveSeriesToEnd(const TChartSeries* series);
  int SeriesCount() const { return static_cast<int>(SeriesList.size()); }
  TChartSeries& Series(int index) const { return *SeriesList.at(index); }

  // --- tools ---
  template <class T>
  T& AddTool(std::unique_ptr<T> tool) {
    T& added = *tool;
    Tools.push_back(std::move(tool));
    return added;
  }
  void MoveToolToFront(const TChartTool* tool);
  const std::vector<std::unique_ptr<TChartTool>>& ToolList() const { return Tools; }

  std::array<TChartAxis*, 4> Axes() { return {&LeftAxis, &BottomAxis, &RightAxis, &TopAxis}; }

  // Recomputes the ranges of automatic axes from the active series (leaving out NoAutoX / NoAutoY
  // series and locked axes), then lets the hooks adjust them.
  void CalcAxisRanges();
  // Gives both axes of the plot the same scale when the left axis asks for it (linear axes only);
  // needs the geometry of a layout.
  void ApplyEqualScale();

  // Zooms the bottom and left axes (and right and top) to a pixel rectangle; the first zoom
  // remembers the axes so that UndoZoom returns to them.
  void ZoomRect(const TRectI& rect);
  void UndoZoom();
  bool Zoomed() const { return SavedAxes.has_value(); }
  // Scrolls the axes by a mouse step in pixels, as the panning mode allows.
  void Pan(int fromX, int fromY, int toX, int toY);

  // The chart part under a pixel of the last drawing.
  TChartClickedPart CalcClickedPart(int x, int y);

  // --- geometry of the last drawing ---
  TRectI ChartRect;                  // the plot rectangle
  int ChartWidth = 0, ChartHeight = 0;  // the drawing extent W x H

 private:
  struct TSavedAxis {
    bool Automatic, AutomaticMinimum, AutomaticMaximum;
    double Minimum, Maximum;
  };
  std::vector<std::unique_ptr<TChartSeries>> SeriesList;
  std::vector<std::unique_ptr<TChartTool>> Tools;
  std::optional<std::array<TSavedAxis, 4>> SavedAxes;
};

}  // namespace pelvanor::chart
