/*
 * Implements the parts of the chart model that need no painter: series and tool order, automatic
 * axis ranges, equal scaling, zoom and pan with one saved state, and the hit test. SavedAxes is
 * shared by ZoomRect, Pan and UndoZoom. The first zoom or pan stores all four axes in Axes()
 * order. UndoZoom puts that snapshot back and clears it. CalcAxisRanges and ApplyEqualScale are
 * called while drawing, and ApplyEqualScale only after the axes' pixel geometry is set.
 * CalcClickedPart reads only rectangles stored by the last drawing.
 */
#include "platform/chart/chart_model.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/chart_hooks.h"

namespace pelvanor::chart {

// Every axis gets its back pointer before any other use, and the right and top axes start hidden.
TChartModel::TChartModel() {
  for (TChartAxis* axis : Axes()) axis->ParentChart = this;
  RightAxis.Visible = TopAxis.Visible = false;
  Title.Font.Size = 10;
  Title.Font.Color = clBlue;
}

// The list order is the drawing order, and CalcClickedPart walks it backwards, so the last added
// series is hit first.
void TChartModel::AddSeriesBase(std::unique_ptr<TChartSeries> series) {
  series->ParentChart = this;
  SeriesList.push_back(std::move(series));
}

// erase_if frees the series through its unique_ptr. The loop then clears every CompanionSeries
// link that named it, so no remaining series keeps that address as its companion.
void TChartModel::RemoveSeries(const TChartSeries* series) {
  std::erase_if(SeriesList, [series](const auto& s) { return s.get() == series; });
  for (auto& s : SeriesList)
    if (s->CompanionSeries == series) s->CompanionSeries = nullptr;
}

// rotate(it, it + 1, end) moves the series to the last slot and keeps the others in order: A,B,C
// with B becomes A,C,B. A series that is not in the list changes nothing.
void TChartModel::MoveSeriesToEnd(const TChartSeries* series) {
  auto it = std::find_if(SeriesList.begin(), SeriesList.end(), [series](const auto& s) { return s.get() == series; });
  if (it != SeriesList.end()) std::rotate(it, it + 1, SeriesList.end());
}

// rotate(begin, it, it + 1) moves the tool to slot 0, which is drawn first, and keeps the others
// in order: A,B,C with C becomes C,A,B.
void TChartModel::MoveToolToFront(const TChartTool* tool) {
  auto it = std::find_if(Tools.begin(), Tools.end(), [tool](const auto& t) { return t.get() == tool; });
  if (it != Tools.end()) std::rotate(Tools.begin(), it, it + 1);
}

// lo and hi start from the first series that contributes rather than from zero, so a lone series
// spanning 5..9 gives 5..9. When no series contributes, Minimum and Maximum keep their old values.
// Locked axes skip the hooks too, but every other axis reaches AdjustAxisRange, automatic or not.
void TChartModel::CalcAxisRanges() {
  for (TChartAxis* axis : Axes()) {
    if (axis->AxisRangeLock) continue;
    if (axis->Automatic || axis->AutomaticMinimum || axis->AutomaticMaximum) {
      bool any = false;
      double lo = 0.0, hi = 0.0;
      for (const auto& series : SeriesList) {
        if (!series->Active) continue;
        const bool bound = axis->Horizontal ? series->GetHorizAxis() == axis : series->GetVertAxis() == axis;
        // A series counts only for the axis of its own orientation. Its NoAutoX or NoAutoY flag
        // leaves it out of that direction alone.
        if (!bound || (axis->Horizontal ? series->NoAutoX : series->NoAutoY)) continue;
        double smin = 0.0, smax = 0.0;
        if (!(axis->Horizontal ? series->XRange(smin, smax) : series->YRange(smin, smax))) continue;
        // This clipping applies only without hooks. With hooks the raw range passes on, and
        // AdjustAxisRange gets the result.
        if (axis->Logarithmic && !Hooks) {
          // A plain logarithmic axis can only show positive values.
          if (smax <= 0.0) continue;
          // A series spanning -2..50 counts as 0.05..50, and one lying wholly at or below zero is
          // skipped.
          if (smin <= 0.0) smin = smax / 1000.0;
        }
        lo = any ? std::min(lo, smin) : smin;
        hi = any ? std::max(hi, smax) : smax;
        any = true;
      }
      if (any) {
        // Only the automatic ends are written, so an axis with only AutomaticMinimum keeps its set
        // Maximum.
        if (axis->Automatic || axis->AutomaticMinimum) axis->Minimum = lo;
        if (axis->Automatic || axis->AutomaticMaximum) axis->Maximum = hi;
      }
    }
    if (Hooks) Hooks->AdjustAxisRange(*axis);
  }
}

// Takes the coarser of the two scales in units per pixel and widens both axes around their centres
// to it. Example: bottom 0..100 over 200 px gives 0.5, and left 0..10 over 100 px gives 0.1. With
// 0.5 the left axis becomes -20..30 and the bottom axis stays 0..100.
void TChartModel::ApplyEqualScale() {
  if (!LeftAxis.AxisEqualScale || LeftAxis.Logarithmic || BottomAxis.Logarithmic) return;
  const double width = BottomAxis.IValueSize(), height = LeftAxis.IValueSize();
  const double xRange = BottomAxis.Maximum - BottomAxis.Minimum, yRange = LeftAxis.Maximum - LeftAxis.Minimum;
  // The negated comparisons also reject NaN ranges, and a plot with no pixels leaves the axes
  // alone.
  if (width <= 0 || height <= 0 || !(xRange > 0) || !(yRange > 0)) return;
  const double unitsPerPixel = std::max(xRange / width, yRange / height);
  const auto widen = [](TChartAxis& axis, double span) {
    const double centre = 0.5 * (axis.Minimum + axis.Maximum);
    axis.Minimum = centre - 0.5 * span;
    axis.Maximum = centre + 0.5 * span;
  };
  widen(BottomAxis, unitsPerPixel * width);
  widen(LeftAxis, unitsPerPixel * height);
}

void TChartModel::ZoomRect(const TRectI& rect) {
  // Only the first zoom saves, so a chain of zooms undoes straight back to the axes before the
  // first one.
  if (!SavedAxes) {
    std::array<TSavedAxis, 4> saved{};
    auto axes = Axes();
    for (size_t i = 0; i < axes.size(); ++i)
      saved[i] = {axes[i]->Automatic, axes[i]->AutomaticMinimum, axes[i]->AutomaticMaximum, axes[i]->Minimum,
                  axes[i]->Maximum};
    SavedAxes = saved;
  }
  // Each axis takes the values under the rectangle's two edges along its own direction. They are
  // converted on the scale in force before this zoom.
  for (TChartAxis* axis : Axes()) {
    const int a = axis->Horizontal ? rect.Left : rect.Top;
    const int b = axis->Horizontal ? rect.Right : rect.Bottom;
    axis->SetMinMax(axis->CalcPosPoint(a), axis->CalcPosPoint(b));
  }
}

// Restores the snapshot in Axes() order and recomputes the automatic ranges so that restored
// automatic axes fit the current data. Then each axis's OnChange listener is told. Without a
// snapshot nothing happens.
void TChartModel::UndoZoom() {
  if (!SavedAxes) return;
  auto axes = Axes();
  for (size_t i = 0; i < axes.size(); ++i) {
    const TSavedAxis& s = (*SavedAxes)[i];
    axes[i]->Automatic = s.Automatic;
    axes[i]->AutomaticMinimum = s.AutomaticMinimum;
    axes[i]->AutomaticMaximum = s.AutomaticMaximum;
    axes[i]->Minimum = s.Minimum;
    axes[i]->Maximum = s.Maximum;
  }
  SavedAxes.reset();
  CalcAxisRanges();
  for (TChartAxis* axis : axes)
    if (axis->OnChange) axis->OnChange(*axis);
}

void TChartModel::Pan(int fromX, int fromY, int toX, int toY) {
  if (AllowPanning == pmNone) return;
  // A pan on an unzoomed chart first zooms to the plot rectangle. This saves the axes, so UndoZoom
  // also returns from panning.
  if (!SavedAxes) ZoomRect({ChartRect.Left, ChartRect.Top, ChartRect.Right, ChartRect.Bottom});
  for (TChartAxis* axis : Axes()) {
    if (axis->Horizontal && (AllowPanning == pmHorizontal || AllowPanning == pmBoth)) axis->Scroll(fromX, toX);
    if (!axis->Horizontal && (AllowPanning == pmVertical || AllowPanning == pmBoth)) axis->Scroll(fromY, toY);
  }
}

// Tests the parts in a fixed order: legend, series from the last drawn back, visible axes, titles,
// then the plot. A press inside the legend frame that misses every item still reports cpLegend,
// with no series. A point outside every part stays cpNone.
TChartClickedPart TChartModel::CalcClickedPart(int x, int y) {
  TChartClickedPart part;
  if (Legend.Visible && Legend.Rect.Contains(x, y)) {
    part.Part = cpLegend;
    for (const auto& item : Legend.Items)
      if (item.Rect.Contains(x, y)) part.ASeries = item.Series;
    return part;
  }
  for (auto it = SeriesList.rbegin(); it != SeriesList.rend(); ++it) {
    TChartSeries& series = **it;
    if (!series.Active || series.NotClickable) continue;
    // Clicked returns a point index of 0 or more on a hit, and the first hit ends the search.
    if (const int index = series.Clicked(x, y); index >= 0) {
      part.Part = cpSeries;
      part.ASeries = &series;
      part.PointIndex = index;
      return part;
    }
  }
  for (TChartAxis* axis : Axes())
    if (axis->Visible && axis->AxisRect.Contains(x, y)) {
      part.Part = cpAxis;
      part.AAxis = axis;
      return part;
    }
  const std::pair<TChartTitle*, int> titles[] = {{&Title, cpTitle}, {&Foot, cpFoot}, {&SubTitle, cpSubTitle},
                                                 {&SubFoot, cpSubFoot}};
  for (const auto& [title, code] : titles)
    if (title->Visible && !title->Text.empty() && title->Rect.Contains(x, y)) {
      part.Part = code;
      return part;
    }
  if (ChartRect.Contains(x, y)) part.Part = cpChartRect;
  return part;
}

}  // namespace pelvanor::chart
