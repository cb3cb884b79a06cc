/*
 * Holds chart series data and implements their ranges and hit tests. Point data lives in parallel
 * vectors, and AddXY keeps the extra value lists the same length. Subclass adders pad their own
 * lists before calling AddXY. Range functions feed automatic axis ranges through Extent, which
 * ignores non-finite values. Pixel conversion goes through the axes of ParentChart. Each kind's
 * Clicked tests the pixel against what that kind draws.
 */
#include "platform/chart/chart_series.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_model.h"

namespace pelvanor::chart {

namespace {

// Seeds minimum and maximum from the first finite value, so NaN and infinities never enter the
// result. For example, {NaN, 3, -1} yields -1..3; an all-NaN list returns false and leaves both
// outputs untouched.
bool Extent(const std::vector<double>& values, double& minimum, double& maximum) {
  bool any = false;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    if (!any) minimum = maximum = v;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
    any = true;
  }
  return any;
}

// Distance in pixels from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  // t is the projection of p onto the segment, clamped to its ends; a zero-length segment measures
  // to a. Example: p (5,5), a (0,0), b (10,0) gives t 0.5 and distance 5.
  const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  XValues.push_back(x);
  YValues.push_back(y);
  Labels.push_back(label);
  Colors.push_back(color);
  // Pads every extra list and both error lists with 0 up to the new point count, so index i
  // addresses the same point in all of them.
  for (auto& list : ValueLists) list.Values.resize(XValues.size(), 0.0);
  if (ErrorLists) {
    ErrorLists->first.Values.resize(XValues.size(), 0.0);
    ErrorLists->second.Values.resize(XValues.size(), 0.0);
  }
  // Count is the shorter of XValues and YValues, so this is the new point's index only while both
  // lists are equally long.
  return Count() - 1;
}

void TChartSeries::Clear() {
  XValues.clear();
  YValues.clear();
  Labels.clear();
  Colors.clear();
  for (auto& list : ValueLists) list.Values.clear();
  if (ErrorLists) {
    ErrorLists->first.Values.clear();
    ErrorLists->second.Values.clear();
  }
}

TChartValueList& TChartSeries::AddValueList(const std::string& name) {
  for (auto& list : ValueLists)
    if (list.Name == name) return list;
  // A new list is sized to the points already present and zero-filled, so it lines up with earlier
  // points.
  ValueLists.push_back({name, std::vector<double>(XValues.size(), 0.0)});
  return ValueLists.back();
}

const TChartValueList* TChartSeries::ValueList(const std::string& name) const {
  for (const auto& list : ValueLists)
    if (list.Name == name) return &list;
  return nullptr;
}

void TChartSeries::CreateErrorLists(const std::string& name) {
  // emplace destroys any existing pair first, so calling this again discards earlier error values.
  ErrorLists.emplace(TChartValueList{name, std::vector<double>(XValues.size(), 0.0)},
                     TChartValueList{name, std::vector<double>(XValues.size(), 0.0)});
}

TColor TChartSeries::PointColor(int index) const {
  // An index outside Colors and a stored clDefault both resolve to SeriesColor.
  const TColor own = index >= 0 && index < static_cast<int>(Colors.size()) ? Colors[index] : clDefault;
  return own == clDefault ? SeriesColor : own;
}

bool TChartSeries::XRange(double& minimum, double& maximum) const { return Extent(XValues, minimum, maximum); }
bool TChartSeries::YRange(double& minimum, double& maximum) const { return Extent(YValues, minimum, maximum); }

TChartAxis* TChartSeries::GetHorizAxis() const {
  // Without a chart there is no axis; the CalcPos functions then return 0.
  if (!ParentChart) return nullptr;
  return HorizAxisTop ? &ParentChart->TopAxis : &ParentChart->BottomAxis;
}

TChartAxis* TChartSeries::GetVertAxis() const {
  if (!ParentChart) return nullptr;
  return VertAxisRight ? &ParentChart->RightAxis : &ParentChart->LeftAxis;
}

int TChartSeries::CalcXPosValue(double value) const {
  const TChartAxis* axis = GetHorizAxis();
  return axis ? axis->CalcPosValue(value) : 0;
}

int TChartSeries::CalcYPosValue(double value) const {
  const TChartAxis* axis = GetVertAxis();
  return axis ? axis->CalcPosValue(value) : 0;
}

int TChartSeries::CalcXPos(int index) const { return CalcXPosValue(XValue(index)); }
int TChartSeries::CalcYPos(int index) const { return CalcYPosValue(YValue(index)); }

int TChartSeries::Clicked(int x, int y) const {
  // Scans from the last point so that, where points overlap, the one drawn last wins; the
  // tolerance is a 7x7 pixel square.
  for (int i = Count() - 1; i >= 0; --i)
    if (std::abs(CalcXPos(i) - x) <= 3 && std::abs(CalcYPos(i) - y) <= 3) return i;
  return -1;
}

int TCustomLineSeries::Clicked(int x, int y) const {
  if (!ParentChart) return -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const int px = CalcXPos(i), py = CalcYPos(i);
    // The pointer hit box is its half size plus one pixel and counts only when the pointer is
    // visible; a segment hit returns the index of its start point.
    if (Pointer.Visible && std::abs(px - x) <= Pointer.HorizSize + 1 && std::abs(py - y) <= Pointer.VertSize + 1)
      return i;
  }
  if (DrawsLine())
    for (int i = 1; i < Count(); ++i)
      if (SegmentDistance(x, y, CalcXPos(i - 1), CalcYPos(i - 1), CalcXPos(i), CalcYPos(i)) <= 3.0) return i - 1;
  return -1;
}

TLineSeries::TLineSeries() {
  SinglePoint = false;
  Pointer.Visible = false;
}

TPointSeries::TPointSeries() { Pen.Visible = false; }

TAreaSeries::TAreaSeries() {
  SinglePoint = false;
  AreaLinesPen.Visible = false;
}

int TAreaSeries::Clicked(int x, int y) const {
  if (!ParentChart) return -1;
  // Inside the filled band between two neighbouring points: the point on the nearer side.
  const int bottom = GetVertAxis()->CalcPosValue(GetVertAxis()->Minimum);
  for (int i = 1; i < Count(); ++i) {
    const int x0 = CalcXPos(i - 1), x1 = CalcXPos(i);
    if (x < std::min(x0, x1) || x > std::max(x0, x1) || x0 == x1) continue;
    // Interpolates the line's pixel height at x. Example: x0 10, x1 20, y pixels 100 and 60, x 15
    // gives top 80; the equal distances of 5 pick i-1, the left point.
    const double top = CalcYPos(i - 1) + double(CalcYPos(i) - CalcYPos(i - 1)) * (x - x0) / (x1 - x0);
    if (y >= std::min(top, double(bottom)) - 3 && y <= std::max(top, double(bottom)) + 3)
      return std::abs(x - x0) <= std::abs(x - x1) ? i - 1 : i;
  }
  // Outside every band, falls back to the plain 3-pixel point test.
  return TChartSeries::Clicked(x, y);
}

TBarSeries::TBarSeries() { Pen.Color = clBlack; }

int TBarSeries::HalfBarWidth() const {
  const TChartAxis* axis = GetHorizAxis();
  // room is the axis pixel length shared among the points. Example: 400 pixels, 10 points, 70
  // percent gives room 40 and 40*70/200 = 14, never below 1.
  const int room = axis ? std::abs(axis->IAxisSize()) / std::max(1, Count()) : 0;
  return std::max(1, room * std::clamp(BarWidthPercent, 1, 100) / 200);
}

bool TBarSeries::YRange(double& minimum, double& maximum) const {
  if (!TChartSeries::YRange(minimum, maximum)) return false;
  // Widens the range to YOrigin so the bar bases stay on the axis.
  minimum = std::min(minimum, YOrigin);
  maximum = std::max(maximum, YOrigin);
  return true;
}

int TBarSeries::Clicked(int x, int y) const {
  if (!ParentChart) return -1;
  const int half = HalfBarWidth(), origin = CalcYPosValue(YOrigin);
  for (int i = Count() - 1; i >= 0; --i) {
    const int top = CalcYPos(i);
    // Comparing against both top and origin catches bars that hang below the origin as well as
    // those above it.
    if (std::abs(x - CalcXPos(i)) <= half && y >= std::min(top, origin) && y <= std::max(top, origin)) return i;
  }
  return -1;
}

THistogramSeries::THistogramSeries() { Brush.Style = bsSolid; }

bool THistogramSeries::BarEdges(int index, double& left, double& right) const {
  const int n = Count();
  if (index < 0 || index >= n) return false;
  const double x = XValues[index];
  // Half the distance to each neighbour; a lone bar is one unit wide.
  const double before = index > 0 ? (x - XValues[index - 1]) / 2 : n > 1 ? (XValues[1] - x) / 2 : 0.5;
  const double after = index + 1 < n ? (XValues[index + 1] - x) / 2 : before;
  left = x - before;
  right = x + after;
  return true;
}

bool THistogramSeries::XRange(double& minimum, double& maximum) const {
  double l0 = 0, r0 = 0, l1 = 0, r1 = 0;
  // Only the first and last bars are measured, and taking min and max over all four edges also
  // covers decreasing x; an empty series fails at BarEdges(0).
  if (!BarEdges(0, l0, r0) || !BarEdges(Count() - 1, l1, r1)) return false;
  minimum = std::min({l0, r0, l1, r1});
  maximum = std::max({l0, r0, l1, r1});
  return std::isfinite(minimum) && std::isfinite(maximum);
}

bool THistogramSeries::YRange(double& minimum, double& maximum) const {
  if (!TChartSeries::YRange(minimum, maximum)) return false;
  // Bars start at 0, so 0 is always inside the range.
  minimum = std::min(minimum, 0.0);
  maximum = std::max(maximum, 0.0);
  return true;
}

int THistogramSeries::Clicked(int x, int y) const {
  if (!ParentChart) return -1;
  const int origin = CalcYPosValue(0);
  for (int i = 0; i < Count(); ++i) {
    double left = 0, right = 0;
    BarEdges(i, left, right);
    const int a = CalcXPosValue(left), b = CalcXPosValue(right), top = CalcYPos(i);
    if (x >= std::min(a, b) && x <= std::max(a, b) && y >= std::min(top, origin) && y <= std::max(top, origin))
      return i;
  }
  return -1;
}

THighLowSeries::THighLowSeries() {
  HighBrush.Style = LowBrush.Style = bsClear;
  LowPen.Color = clRed;
}

int THighLowSeries::AddHighLow(double x, double high, double low, const std::string& label, TColor color) {
  // Pads LowValues to the current point count first, so the new low value lands at the index AddXY
  // is about to return.
  LowValues.resize(XValues.size(), 0.0);
  LowValues.push_back(low);
  return AddXY(x, high, label, color);
}

void THighLowSeries::Clear() {
  TChartSeries::Clear();
  LowValues.clear();
}

bool THighLowSeries::YRange(double& minimum, double& maximum) const {
  const bool highs = TChartSeries::YRange(minimum, maximum);
  double lo = 0.0, hi = 0.0;
  // With no finite low value the highs' result stands; with no finite high value the lows alone
  // give the range.
  if (!Extent(LowValues, lo, hi)) return highs;
  minimum = highs ? std::min(minimum, lo) : lo;
  maximum = highs ? std::max(maximum, hi) : hi;
  return true;
}

TErrorSeries::TErrorSeries() { ErrorPen.Color = clBlack; }

int TErrorSeries::AddXYError(double x, double y, double error, const std::string& label, TColor color) {
  ErrorValues.resize(XValues.size(), 0.0);
  ErrorValues.push_back(error);
  return AddXY(x, y, label, color);
}

void TErrorSeries::Clear() {
  TChartSeries::Clear();
  ErrorValues.clear();
}

bool TErrorSeries::YRange(double& minimum, double& maximum) const {
  bool any = false;
  for (int i = 0; i < Count(); ++i) {
    const double y = YValues[i];
    // Uses the error's absolute size, and 0 for points beyond ErrorValues. Example: y 5, error -2
    // spans 3..7.
    const double e = i < static_cast<int>(ErrorValues.size()) ? std::fabs(ErrorValues[i]) : 0.0;
    if (!std::isfinite(y) || !std::isfinite(e)) continue;
    if (!any) minimum = maximum = y;
    minimum = std::min(minimum, y - e);
    maximum = std::max(maximum, y + e);
    any = true;
  }
  return any;
}

TMapSeries::TMapSeries() { Brush.Style = bsSolid; }

int TMapSeries::AddShape(std::vector<std::pair<double, double>> points, double z, TColor color,
                         const std::string& text) {
  // An empty shape still adds a point at (0,0); the return value is the index AddXY gives that
  // point.
  const auto first = points.empty() ? std::pair<double, double>{0.0, 0.0} : points.front();
  Shapes.push_back({std::move(points), z, color, text});
  return AddXY(first.first, first.second, text, color);
}

void TMapSeries::Clear() {
  TChartSeries::Clear();
  Shapes.clear();
}

// Measures every corner of every shape, not just the first corners held in the point values.
bool TMapSeries::XRange(double& minimum, double& maximum) const {
  std::vector<double> xs;
  for (const auto& shape : Shapes)
    for (const auto& p : shape.Points) xs.push_back(p.first);
  return Extent(xs, minimum, maximum);
}

bool TMapSeries::YRange(double& minimum, double& maximum) const {
  std::vector<double> ys;
  for (const auto& shape : Shapes)
    for (const auto& p : shape.Points) ys.push_back(p.second);
  return Extent(ys, minimum, maximum);
}

int TMapSeries::Clicked(int x, int y) const {
  if (!ParentChart) return -1;
  // Tests the last shape first and returns a shape index. Even-odd rule: each edge that straddles
  // y and crosses to the right of x flips inside.
  for (int s = static_cast<int>(Shapes.size()) - 1; s >= 0; --s) {
    const auto& points = Shapes[s].Points;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const double xi = CalcXPosValue(points[i].first), yi = CalcYPosValue(points[i].second);
      const double xj = CalcXPosValue(points[j].first), yj = CalcYPosValue(points[j].second);
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    if (inside) return s;
  }
  return -1;
}

}  // namespace pelvanor::chart
