// Chart series: the values they hold, their look (pen, brush, pointer, marks) and their hit tests.
// Qt-free. Kinds: line, point, area, bar, histogram, high-low, error-bar and map series. A series belongs to one chart on the GUI
// thread; the chart that holds it sets ParentChart.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/chart_types.h"

namespace pelvanor::chart {

class TChartAxis;
class TChartModel;

struct TSeriesPointer {
  TChartBrush Brush;  // Brush.Color is the pointer's colour
  bool Dark3D = true;
  TChartGradient Gradient;
  int HorizSize = 4, VertSize = 4;  // half sizes in pixels
  TChartPen Pen;                    // the frame pen
  int Style = psRectangle;
  bool Visible = true;
};

struct TMarksCallout {
  int Length = 0;
  bool Visible = false;
  TChartPen Arrow;
  int ArrowHead = ahNone;
  int ArrowHeadSize = 8;
  int Distance = 0;
  int Style = psRectangle;
  TChartBrush Brush;  // Brush.Color is the callout's colour
  int HorizSize = 4, VertSize = 4;
  TChartPen Pen;
  TChartGradient Gradient;
};

struct TSeriesMarks {
  int Angle = 0;
  TChartPen Arrow;
  int ArrowLength = 8;
  TMarksCallout Callout;
  TColor BackColor = 0x80FFFF;  // light yellow
  int Bevel = bvNone;
  int BevelWidth = 2;
  TChartBrush Brush;
  bool Clip = false;
  TColor Color = 0x80FFFF;
  TTeeFont Font;
  TChartPen Frame;
  TChartGradient Gradient;
  bool MultiLine = false;
  int ShapeStyle = fosRectangle;
  int Style = smsLabel;
  bool Visible = false;
  int Transparency = 0;
  TTeeShadow Shadow;
  bool Transparent = false;
  int DrawEvery = 1;
};

// A named list of one extra value per point (for example error values); AddXY appends 0.
struct TChartValueList {
  std::string Name;
  std::vector<double> Values;
};

class TChartSeries {
 public:
  virtual ~TChartSeries() = default;

  // The description under which the series kind is known ("Line", "Point", "Error", "Map") and
  // the class name; style strings use both to decide where they apply.
  virtual std::string TypeName() const = 0;
  virtual std::string ClassName() const = 0;
  // Whether the series has a pointer (point marker) and a line pen tail in its style string.
  virtual TSeriesPointer* PointerOrNull() { return nullptr; }
  const TSeriesPointer* PointerOrNull() const { return const_cast<TChartSeries*>(this)->PointerOrNull(); }

  // --- properties of the platform's series ---
  std::string Title;
  bool Active = true;
  TColor SeriesColor = clRed;
  bool ColorEachPoint = false;
  TChartBrush Brush;
  TChartPen Pen;  // the line pen of line series (LinePen)
  int Cursor = 0;
  TSeriesMarks Marks;
  bool SinglePoint = true;
  bool ShowInLegend = true;
  int Transparency = 0;  // percent
  bool HorizAxisTop = false;    // bound to the top axis instead of the bottom one
  bool VertAxisRight = false;   // bound to the right axis instead of the left one
  std::vector<double> XValues, YValues;
  std::vector<std::string> Labels;
  std::vector<TColor> Colors;  // per point; clDefault = series colour, clNone breaks a line
  std::vector<TChartValueList> ValueLists;

  // --- fields the system adds to every series ---
  std::string DefaultStyle;
  bool ShowErrorBars = false;
  bool HorizErrorBars = false;
  // The two bar-end lists; absent until the owner creates them with CreateErrorLists.
  std::optional<std::pair<TChartValueList, TChartValueList>> ErrorLists;
  bool NoAutoX = false, NoAutoY = false;
  bool SeriesEditorOff = false;
  bool NoMenu = false;
  bool NotClickable = false;
  TChartSeries* CompanionSeries = nullptr;

  TChartModel* ParentChart = nullptr;
  // Lets the owner replace the text of a point's mark.
  std::function<void(int index, std::string& text)> OnGetMarkText;

  // --- values ---
  // Number of points (the shorter of the two value lists, should an owner fill them unevenly).
  int Count() const { return static_cast<int>(std::min(XValues.size(), YValues.size())); }
  // Appends a point; every extra list and error list gets 0 for it. Returns its index.
  int AddXY(double x, double y, const std::string& label = {}, TColor color = clDefault);
  virtual void Clear();
  double XValue(int index) const { return XValues.at(index); }
  double YValue(int index) const { return YValues.at(index); }
  // Adds an extra value list of the given name (or returns the existing one).
  TChartValueList& AddValueList(const std::string& name);
  // The extra list of the given name; null when there is none.
  const TChartValueList* ValueList(const std::string& name) const;
  // Creates the two error lists (both named name), sized to the points, filled with 0.
  void CreateErrorLists(const std::string& name);
  // The colour point i is drawn with.
  TColor PointColor(int index) const;

  // Extent of the values for automatic axis ranges; false when the series has no finite value.
  virtual bool XRange(double& minimum, double& maximum) const;
  virtual bool YRange(double& minimum, double& maximum) const;

  // --- axes and pixels (need ParentChart) ---
  TChartAxis* GetHorizAxis() const;
  TChartAxis* GetVertAxis() const;
  int CalcXPos(int index) const;
  int CalcYPos(int index) const;
  int CalcXPosValue(double value) const;
  int CalcYPosValue(double value) const;
  // Index of the point (or shape) under the pixel, -1 when none.
  virtual int Clicked(int x, int y) const;
};

// Shared base of the line and point series: a pointer at each point.
class TCustomLineSeries : public TChartSeries {
 public:
  TSeriesPointer Pointer;
  TSeriesPointer* PointerOrNull() override { return &Pointer; }
  int Clicked(int x, int y) const override;
  // Whether the line between points is drawn.
  virtual bool DrawsLine() const = 0;
};

class TLineSeries : public TCustomLineSeries {
 public:
  TLineSeries();
  std::string TypeName() const override { return "Line"; }
  std::string ClassName() const override { return "TLineSeries"; }
  bool DrawsLine() const override { return Pen.Visible; }
};

class TPointSeries : public TCustomLineSeries {
 public:
  TPointSeries();
  std::string TypeName() const override { return "Point"; }
  std::string ClassName() const override { return "TPointSeries"; }
  bool DrawsLine() const override { return false; }
};

// A line filled down to the bottom of its vertical axis; Pen is the line along the points,
// AreaLinesPen the vertical lines at each point. No pointer.
class TAreaSeries : public TChartSeries {
 public:
  TAreaSeries();
  std::string TypeName() const override { return "Area"; }
  std::string ClassName() const override { return "TAreaSeries"; }
  TChartPen AreaLinesPen;
  int Clicked(int x, int y) const override;
};

// One bar per point from the origin value YOrigin to y, BarWidthPercent of the room a point has
// along the horizontal axis; filled with Brush in the point's colour, framed with Pen.
class TBarSeries : public TChartSeries {
 public:
  TBarSeries();
  std::string TypeName() const override { return "Bar"; }
  std::string ClassName() const override { return "TBarSeries"; }
  int BarWidthPercent = 70;
  double YOrigin = 0.0;
  // Half the bar width in pixels for the current axis geometry (at least 1).
  int HalfBarWidth() const;
  bool YRange(double& minimum, double& maximum) const override;
  int Clicked(int x, int y) const override;
};

// Bars that share their edges: point i spans from the middle between its x and the x before it to
// the middle between its x and the next (the first and last bars as wide as their neighbours),
// from 0 up to y. Filled with Brush in the point's colour; LinesPen draws each bar's outline.
class THistogramSeries : public TChartSeries {
 public:
  THistogramSeries();
  std::string TypeName() const override { return "Histogram"; }
  std::string ClassName() const override { return "THistogramSeries"; }
  TChartPen LinesPen;
  // The x range of bar i (left below right for increasing x values); false for an index outside.
  bool BarEdges(int index, double& left, double& right) const;
  bool XRange(double& minimum, double& maximum) const override;
  bool YRange(double& minimum, double& maximum) const override;
  int Clicked(int x, int y) const override;
};

// A high and a low value per point (YValues hold the highs, LowValues the lows): two lines
// drawn with HighPen and LowPen, the band between them filled with HighBrush where the high value
// lies above the low one and with LowBrush elsewhere.
class THighLowSeries : public TChartSeries {
 public:
  THighLowSeries();
  std::string TypeName() const override { return "High-Low"; }
  std::string ClassName() const override { return "THighLowSeries"; }
  TChartBrush HighBrush, LowBrush;
  TChartPen HighPen, LowPen;
  std::vector<double> LowValues;
  int AddHighLow(double x, double high, double low, const std::string& label = {}, TColor color = clDefault);
  double HighValue(int index) const { return YValue(index); }
  double LowValue(int index) const { return LowValues.at(index); }
  void Clear() override;
  bool YRange(double& minimum, double& maximum) const override;
};

// Points with a symmetric error (x, y, error); drawn as error bars around y.
class TErrorSeries : public TChartSeries {
 public:
  TErrorSeries();
  std::string TypeName() const override { return "Error"; }
  std::string ClassName() const override { return "TErrorSeries"; }
  TChartPen ErrorPen;
  int ErrorStyle = essTopBottom;
  int ErrorWidth = 100;
  int ErrorWidthUnits = ewuPercent;
  std::vector<double> ErrorValues;
  int AddXYError(double x, double y, double error, const std::string& label = {}, TColor color = clDefault);
  double ErrorValue(int index) const { return ErrorValues.at(index); }
  void Clear() override;
  bool YRange(double& minimum, double& maximum) const override;
};

// Polygons (shapes), each with a value, a colour and a text. The point values hold the
// first corner of each shape.
class TMapSeries : public TChartSeries {
 public:
  TMapSeries();
  std::string TypeName() const override { return "Map"; }
  std::string ClassName() const override { return "TMapSeries"; }
  struct TShape {
    std::vector<std::pair<double, double>> Points;
    double Z = 0.0;
    TColor Color = clDefault;
    std::string Text;
  };
  std::vector<TShape> Shapes;
  // Adds a polygon; returns its index.
  int AddShape(std::vector<std::pair<double, double>> points, double z = 0.0, TColor color = clDefault,
               const std::string& text = {});
  void Clear() override;
  bool XRange(double& minimum, double& maximum) const override;
  bool YRange(double& minimum, double& maximum) const override;
  int Clicked(int x, int y) const override;
};

}  // namespace pelvanor::chart
