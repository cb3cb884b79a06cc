/*
 * Places axis titles in plot corners and decides which bottom-axis labels stay beside them,
 * working from the chart's last layout. EffectiveTitleCorner gives the corner actually used,
 * PlacedTitlePosition turns that corner into a top-left point, and UncorneredTitlePosition handles
 * code 0. Corners 1 to 4 are top-left, top-right, bottom-right and bottom-left, as the clamps
 * show.
 */
#include "chartext/placed_axis_title.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_number.h"

namespace pelvanor::chartext {

using chart::TChartAxis;
using chart::TChartModel;

namespace {

// Under the default rounding mode, halves go to even: 502.5 gives 502.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Which sides of the plot carry an axis line, and where, from the four standard axes.
struct TAxisLines {
  bool PL1, PL4, PR, QT, QB;
  int XL, XR, YT, YB;
};

TAxisLines AxisLines(const TChartModel& c) {
  const TChartAxis &L = c.LeftAxis, &R = c.RightAxis, &T = c.TopAxis, &B = c.BottomAxis;
  // Each side flag is set by that side's own axis standing on its side or by the opposite axis;
  // the position field takes PosAxis from whichever axis the first test picks.
  TAxisLines lines{};
  lines.PL1 = (L.Visible && !L.OtherSide) || (R.Visible && L.OtherSide);
  lines.PL4 = (L.Visible && !L.OtherSide) || (R.Visible && R.OtherSide);
  lines.XL = L.Visible && !L.OtherSide ? L.PosAxis : R.PosAxis;
  lines.PR = (R.Visible && !R.OtherSide) || (L.Visible && L.OtherSide);
  lines.XR = R.Visible && !R.OtherSide ? R.PosAxis : L.PosAxis;
  lines.QT = (T.Visible && !T.OtherSide) || (B.Visible && B.OtherSide);
  lines.YT = T.Visible && !T.OtherSide ? T.PosAxis : B.PosAxis;
  lines.QB = (B.Visible && !B.OtherSide) || (T.Visible && T.OtherSide);
  lines.YB = B.Visible && !B.OtherSide ? B.PosAxis : T.PosAxis;
  return lines;
}

}  // namespace

int EffectiveTitleCorner(const TChartModel& chart, const TChartAxis& axis) {
  int code = axis.TitlePlacement;
  if (!axis.OtherSide) return code;
  if (&axis == &chart.BottomAxis) {
    // Bottom corners 3 and 4 become top corners 2 and 1; if the result clashes with the left axis'
    // stored corner, 2 becomes 1 and anything else becomes 2.
    code = code == 3 ? 2 : code == 4 ? 1 : code;
    if (code == chart.LeftAxis.TitlePlacement) code = code == 2 ? 1 : 2;
  } else if (&axis == &chart.LeftAxis) {
    // Left corners 1 and 4 become 2 and 3; if the result clashes with the bottom axis' stored
    // corner, 2 becomes 3 and anything else becomes 2.
    code = code == 1 ? 2 : code == 4 ? 3 : code;
    if (code == chart.BottomAxis.TitlePlacement) code = code == 2 ? 3 : 2;
  }
  return code;
}

TPointI PlacedTitlePosition(const TChartModel& chart, int code, int w, int h) {
  const TAxisLines a = AxisLines(chart);
  const chart::TRectI& r = chart.ChartRect;
  TPointI p;
  switch (code) {
    case 1:
      p.X = a.PL1 ? a.XL - w : (a.QT ? r.Left - 2 * w : r.Left - w - 3);
      p.Y = a.QT ? a.YT - h : (a.PL1 ? r.Top - 2 * h : r.Top - h - 3);
      break;
    case 2:
      // Right 500 and h 10 give 503.33, rounded to 503.
      p.X = a.PR ? a.XR : RoundHalfEven(r.Right + h / 3.0);
      p.Y = a.QT ? (a.PR ? a.YT : a.YT - h) : (a.PR ? r.Top - 2 * h : r.Top - h - 3);
      break;
    case 3:
      p.X = a.PR ? a.XR : RoundHalfEven(r.Right + h / 3.0);
      p.Y = a.QB ? a.YB : r.Bottom + h;
      break;
    case 4:
      p.X = a.PL4 ? a.XL - w : r.Left - 2 * w;
      p.Y = a.QB ? a.YB : r.Bottom + h;
      break;
    default:
      return p;
  }
  // ChartWidth 600 and w 80 cap a right corner's X at 520; left and top corners stay at 1 or more.
  if (code == 1 || code == 4) p.X = std::max(p.X, 1);
  else p.X = std::min(p.X, chart.ChartWidth - w);
  if (code == 1 || code == 2) p.Y = std::max(p.Y, 1);
  else p.Y = std::min(p.Y, chart.ChartHeight - h);
  return p;
}

TPointI UncorneredTitlePosition(const TChartModel& chart, const TChartAxis& axis, int w, int h) {
  // IStartPos 40 and IEndPos 361 give middle 200 by truncation; w 75 then puts X at 163.
  const int middle = (axis.IStartPos + axis.IEndPos) / 2;
  if (axis.Horizontal) return {middle - w / 2, chart.ChartHeight - h};
  return {axis.PosAxis / 2 - w / 2, middle - h / 2};
}

bool PlacedTitleLabelLine(const TChartModel& chart, const TChartAxis& axis, std::string& text, int centreX,
                          int halfWidth) {
  // Returning here keeps a zero label even under a corner title.
  if (chart::ParseChartNumber(text) == 0.0) {
    text.assign(1, '0');  // assign(const char*) trips a false -Wrestrict in GCC 12
    return true;
  }
  if (&axis != &chart.BottomAxis || !axis.TitlePlaced || axis.Logarithmic || axis.LabelsExponent) return true;
  if (axis.TitlePlacement == 3) return centreX + halfWidth < chart.ChartRect.Right;
  if (axis.TitlePlacement == 4) return centreX - halfWidth > chart.ChartRect.Left;
  return true;
}

}  // namespace pelvanor::chartext
