/*
 * Lays out and draws a chart model with Qt in one pass. DrawChart takes off the margins, then
 * titles, then the legend, computes the axis ranges, and lets LayoutAxes size the plot so the
 * labels fit. The layout writes its geometry back into the model: title, legend, item and axis
 * rectangles, axis pixel ends and the plot rectangle. CalcClickedPart and the tools read that
 * geometry later. Drawing then runs through back wall, grid, axes behind, rear tools, series
 * clipped to the plot with their marks, axes in front, legend, front tools and titles. Captions go
 * through the hooks when there are any, otherwise through plain Qt text.
 */
#include "platform/chart/chart_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/chart/chart_hooks.h"
#include "platform/chart/chart_legend_scroll_bar.h"

namespace pelvanor::chart {

namespace {

// Labels, minor ticks and the room the labels take, per axis, for one drawing.
struct TAxisPaint {
  std::vector<TAxisLabel> Labels;
  std::vector<double> Minor;
  // Held as the room measured across the axis, so AxisRoom can add it to the tick length and the
  // title room.
  int LabelsExtent = 0;  // label width beside a vertical axis, label height below a horizontal one
  int TitleExtent = 0;   // room of a title drawn beside the axis
};

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// Without the lin-log hooks the axis computes labels for the count itself. With them the hooks
// return every decade, and the thinning here keeps every k-th label from the one nearest zero.
// Example: 10 labels with room for 4 give every 3, and with index 4 nearest zero the kept labels
// are 1, 4 and 7. A maxLabels below 1 keeps them all.
std::vector<TAxisLabel> AxisLabels(const TChartModel& chart, const TChartAxis& axis, int maxLabels) {
  if (!(axis.Logarithmic && axis.LinLogMode && chart.Hooks)) return axis.LinearOrLogLabels(maxLabels);
  std::vector<TAxisLabel> labels = chart.Hooks->LinLogLabels(axis);
  if (static_cast<int>(labels.size()) <= maxLabels || maxLabels < 1) return labels;
  // Too many decades for the room: keep every k-th label, counted from the one nearest zero.
  const size_t every = (labels.size() + maxLabels - 1) / maxLabels;
  size_t anchor = 0;
  for (size_t i = 1; i < labels.size(); ++i)
    if (std::fabs(labels[i].Value) < std::fabs(labels[anchor].Value)) anchor = i;
  std::vector<TAxisLabel> kept;
  for (size_t i = anchor % every; i < labels.size(); i += every) kept.push_back(labels[i]);
  return kept;
}

std::vector<double> AxisMinorTicks(const TChartModel& chart, const TChartAxis& axis,
                                   const std::vector<TAxisLabel>& labels) {
  // Minor ticks come from the same source as the labels, so lin-log axes place them between the
  // decade labels the hooks made.
  if (axis.Logarithmic && axis.LinLogMode && chart.Hooks) return chart.Hooks->LinLogMinorTicks(axis, labels);
  return axis.LinearOrLogMinorTicks(labels);
}

// The ends are compared in either order because an axis's start pixel may lie after its end pixel.
bool InsideAxis(const TChartAxis& axis, int pos) {
  return pos >= std::min(axis.IStartPos, axis.IEndPos) && pos <= std::max(axis.IStartPos, axis.IEndPos);
}

// Where a drawn label lies along its axis, in pixels: [From, To), as DrawAxis places its text.
struct TLabelSpan {
  int From = 0, To = 0;
};

// The spans of the labels that are drawn (those inside the axis), in pixel order.
std::vector<TLabelSpan> LabelSpans(const QFontMetrics& metrics, const TChartAxis& axis,
                                   const std::vector<TAxisLabel>& labels) {
  // A horizontal label spans its text width and a vertical one its line height, both centred on
  // the value's pixel. Labels whose pixel is off the axis are not drawn, so they get no span.
  // Sorting lets each span be compared with its neighbour.
  std::vector<TLabelSpan> spans;
  for (const auto& label : labels) {
    const int pos = axis.CalcPosValue(label.Value);
    if (!InsideAxis(axis, pos)) continue;
    const int along = axis.Horizontal ? metrics.horizontalAdvance(ToQString(label.Text)) : metrics.height();
    spans.push_back({pos - along / 2, pos - along / 2 + along});
  }
  std::sort(spans.begin(), spans.end(), [](const TLabelSpan& a, const TLabelSpan& b) { return a.From < b.From; });
  return spans;
}

// Free pixels kept between two neighbouring labels, so that they read apart: one digit's width
// plus LabelsSeparation percent of the larger label.
int LabelGap(const QFontMetrics& metrics, const TChartAxis& axis, const TLabelSpan& a, const TLabelSpan& b) {
  // Example: spans 30 and 40 wide, a '0' 7 px wide and LabelsSeparation 10 give 7 + 40 * 10 / 100
  // = 11 free pixels. A negative separation counts as zero.
  const int along = std::max(a.To - a.From, b.To - b.From);
  return metrics.horizontalAdvance(QLatin1Char('0')) + along * std::max(0, axis.LabelsSeparation) / 100;
}

bool LabelsCollide(const QFontMetrics& metrics, const TChartAxis& axis, const std::vector<TAxisLabel>& labels) {
  const std::vector<TLabelSpan> spans = LabelSpans(metrics, axis, labels);
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i - 1].To + LabelGap(metrics, axis, spans[i - 1], spans[i]) > spans[i].From) return true;
  return false;
}

// The labels whose text would run into the label kept before them (in pixel order) are left out.
std::vector<TAxisLabel> WithoutCollisions(const QFontMetrics& metrics, const TChartAxis& axis,
                                          std::vector<TAxisLabel> labels) {
  // Sorting by pixel makes the label before each one its neighbour along the axis, whichever way
  // the axis runs.
  std::sort(labels.begin(), labels.end(), [&](const TAxisLabel& a, const TAxisLabel& b) {
    return axis.CalcPosValue(a.Value) < axis.CalcPosValue(b.Value);
  });
  std::vector<TAxisLabel> kept;
  std::optional<TLabelSpan> last;
  for (const auto& label : labels) {
    // Each label is measured alone. A label off the axis has no span: it is kept and does not
    // become the one the next label is checked against.
    const std::vector<TLabelSpan> span = LabelSpans(metrics, axis, {label});
    // A dropped label does not move last, so the next label is checked against the last kept one.
    if (!span.empty() && last && last->To + LabelGap(metrics, axis, *last, span[0]) > span[0].From) continue;
    if (!span.empty()) last = span[0];
    kept.push_back(label);
  }
  return kept;
}

// Labels of an axis whose pixel geometry is set, none of whose texts run into another: the label
// count starts from an estimate on the texts of the limits and shrinks, so the automatic increment
// grows, until the labels fit; labels that still collide at the widest increment are left out.
std::vector<TAxisLabel> FittedAxisLabels(const TChartModel& chart, const TChartAxis& axis,
                                         const QFontMetrics& metrics) {
  // Example: a 400 px horizontal axis whose widest limit text is 50 px, with LabelsSeparation 20,
  // spaces labels 50 + 10 + 4 = 64 px apart and starts by asking for 6.
  const int size = std::max(1, std::abs(axis.IAxisSize()));
  const int widest = std::max(metrics.horizontalAdvance(ToQString(axis.LabelText(axis.Minimum))),
                              metrics.horizontalAdvance(ToQString(axis.LabelText(axis.Maximum))));
  const int along = axis.Horizontal ? widest : metrics.height();
  const int spaced = std::max(1, along + along * axis.LabelsSeparation / 100 + 4);
  int maxLabels = std::max(2, size / spaced);
  std::vector<TAxisLabel> labels = AxisLabels(chart, axis, maxLabels);
  while (maxLabels > 1 && LabelsCollide(metrics, axis, labels)) {
    // Each retry asks for fewer labels than the last request and than the axis actually returned,
    // so the increment grows even when the axis produced fewer labels than asked. The count never
    // falls below 1.
    maxLabels = std::max(1, std::min(maxLabels - 1, static_cast<int>(labels.size()) - 1));
    labels = AxisLabels(chart, axis, maxLabels);
  }
  // Runs even when the loop found no collision, and then drops nothing.
  return WithoutCollisions(metrics, axis, std::move(labels));
}

bool ReservesTitle(const TChartAxis& axis) {
  // A placed title takes no room beside the axis. DrawAxisTitle hands it to the hooks instead.
  return axis.Title.Visible && !axis.Title.Caption.empty() && !axis.TitlePlaced;
}

// Computes labels and the room beside an axis whose pixel geometry is set.
TAxisPaint MeasureAxis(QPainter& painter, const TChartModel& chart, const TChartAxis& axis) {
  TAxisPaint paint;
  // A hidden axis gets no labels, ticks or room, and AxisRoom gives it 0.
  if (!axis.Visible) return paint;
  const QFontMetrics metrics(ToQFont(axis.LabelsFont), painter.device());
  if (axis.Labels) {
    paint.Labels = FittedAxisLabels(chart, axis, metrics);
    // Horizontal labels need one line's height across the axis, and vertical ones the width of
    // their widest text.
    int extent = axis.Horizontal ? metrics.height() : 0;
    if (!axis.Horizontal)
      for (const auto& label : paint.Labels) extent = std::max(extent, metrics.horizontalAdvance(ToQString(label.Text)));
    // A positive LabelsSize replaces the measured room, whatever the texts need.
    paint.LabelsExtent = axis.LabelsSize > 0 ? axis.LabelsSize : extent;
  }
  paint.Minor = AxisMinorTicks(chart, axis, paint.Labels);
  if (ReservesTitle(axis))
    paint.TitleExtent = axis.TitleSize > 0 ? axis.TitleSize
                                           : CaptionExtent(painter, chart, axis.Title.Caption, axis.Title.Font).Height + 4;
  return paint;
}

int AxisRoom(const TChartAxis& axis, const TAxisPaint& paint) {
  if (!axis.Visible) return 0;
  // The room is the tick, the labels, the title and 4 px more. AxisRect and DrawAxisTitle use
  // TickLength + LabelsExtent + 2 of it.
  return axis.TickLength + paint.LabelsExtent + paint.TitleExtent + 4;
}

// Places the titles at the top and bottom; returns the area left for legend and plot.
QRect LayoutTitles(QPainter& painter, TChartModel& chart, QRect area) {
  // Title and then SubTitle stack down from the top of the area, each centred and taking its
  // height plus 4 px. A hidden or empty title gets an empty Rect.
  for (TChartTitle* title : {&chart.Title, &chart.SubTitle}) {
    title->Rect = {};
    if (!title->Visible || title->Text.empty()) continue;
    const TTextExtent e = CaptionExtent(painter, chart, title->Text, title->Font);
    const int x = area.left() + (area.width() - e.Width) / 2;
    title->Rect = {x, area.top(), x + e.Width, area.top() + e.Height};
    area.setTop(area.top() + e.Height + 4);
  }
  // Foot is placed at the bottom first and SubFoot above it, because each one shrinks the area
  // from below.
  for (TChartTitle* title : {&chart.Foot, &chart.SubFoot}) {
    title->Rect = {};
    if (!title->Visible || title->Text.empty()) continue;
    const TTextExtent e = CaptionExtent(painter, chart, title->Text, title->Font);
    const int x = area.left() + (area.width() - e.Width) / 2;
    const int bottom = area.top() + area.height();
    title->Rect = {x, bottom - e.Height, x + e.Width, bottom};
    area.setHeight(area.height() - e.Height - 4);
  }
  return area;
}

constexpr int LegendSymbolWidth = 20, LegendCheckSize = 10;

// The first active legend scroll bar in tool order is the only one that counts.
const TLegendScrollBar* ActiveLegendScrollBar(const TChartModel& chart) {
  for (const auto& tool : chart.ToolList())
    if (const auto* bar = dynamic_cast<const TLegendScrollBar*>(tool.get()); bar && bar->Active) return bar;
  return nullptr;
}

// Lists the series shown in the legend and sizes the box to the widest caption and the tallest
// row. It goes at the area's top right unless CustomPosition or OnGetLegendPos move it. With check
// boxes, inactive series stay listed so they can be switched back on.
QRect LayoutLegend(QPainter& painter, TChartModel& chart, QRect area) {
  TChartLegend& legend = chart.Legend;
  legend.Items.clear();
  legend.Rect = {};
  if (!legend.Visible) return area;
  int textWidth = 0, itemHeight = 0;
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    TChartSeries& series = chart.Series(i);
    if (!series.ShowInLegend || (!series.Active && !legend.CheckBoxes)) continue;
    const TTextExtent e = CaptionExtent(painter, chart, series.Title, legend.Font);
    textWidth = std::max(textWidth, e.Width);
    itemHeight = std::max(itemHeight, e.Height + 2);
    legend.Items.push_back({&series, {}, {}});
  }
  // ItemCount and ShownRows stay set even when there is nothing to list, and the scroll bar reads
  // both.
  legend.ItemCount = static_cast<int>(legend.Items.size());
  legend.ShownRows = legend.ItemCount;
  if (legend.Items.empty()) return area;
  const TLegendScrollBar* scrollBar = ActiveLegendScrollBar(chart);
  const int check = legend.CheckBoxes ? LegendCheckSize + 4 : 0;
  // Example: with check boxes, 60 px of text and a 7 px bar, the width is 4 + 14 + 20 + 4 + 60 + 4
  // + 7 = 113.
  const int width = 4 + check + LegendSymbolWidth + 4 + textWidth + 4 + (scrollBar ? scrollBar->BarSize() : 0);
  int left = area.left() + area.width() - width, top = area.top();
  if (legend.CustomPosition) {
    left = legend.Left;
    top = legend.Top;
  }
  if (chart.OnGetLegendPos) chart.OnGetLegendPos(left, top);
  if (scrollBar) {
    // With a scroll bar the legend lists the rows that fit above the bottom of the chart area.
    const int rows = std::max(1, (area.top() + area.height() - top - 6) / std::max(1, itemHeight));
    legend.ShownRows = std::min(rows, legend.ItemCount);
    // Keeps the window inside the list: with 20 items and 14 rows FirstValue stays within 0..6.
    // When everything fits it becomes 0.
    legend.FirstValue = std::clamp(legend.FirstValue, 0, legend.ItemCount - legend.ShownRows);
    // The tail is erased first so that the head offsets still point at the right items.
    legend.Items.erase(legend.Items.begin() + legend.FirstValue + legend.ShownRows, legend.Items.end());
    legend.Items.erase(legend.Items.begin(), legend.Items.begin() + legend.FirstValue);
  }
  // The height counts only the kept rows, with 4 px above them and 2 px below.
  const int height = 4 + itemHeight * static_cast<int>(legend.Items.size()) + 2;
  legend.Rect = {left, top, left + width, top + height};
  for (size_t i = 0; i < legend.Items.size(); ++i) {
    const int y = top + 4 + itemHeight * static_cast<int>(i);
    legend.Items[i].Rect = {left, y, left + width, y + itemHeight};
    // CheckRect is stored even without check boxes. Drawing looks at it only when they are on.
    legend.Items[i].CheckRect = {left + 4, y + 1, left + 4 + LegendCheckSize, y + 1 + LegendCheckSize};
  }
  // Only a legend in the default position narrows the plot, by its width plus 8 px. A
  // custom-placed one lies over the chart.
  if (legend.ResizeChart && !legend.CustomPosition) area.setWidth(area.width() - width - 8);
  return area;
}

void SetAxisGeometry(TChartAxis& axis, int left, int top, int right, int bottom) {
  const int from = axis.Horizontal ? left : top, to = axis.Horizontal ? right : bottom;
  const int length = to - from;
  // StartPosition and EndPosition are percentages of the side length. A 400 px side with 10 and 90
  // puts the ends at from + 40 and from + 360.
  axis.IStartPos = from + static_cast<int>(std::nearbyint(length * axis.StartPosition / 100.0));
  axis.IEndPos = from + static_cast<int>(std::nearbyint(length * axis.EndPosition / 100.0));
  // PosAxis is the plot edge where the axis line lies: bottom or top for horizontal axes, left or
  // right for vertical ones.
  if (axis.Horizontal) axis.PosAxis = axis.OtherSide ? top : bottom;
  else axis.PosAxis = axis.OtherSide ? right : left;
}

// Plot rectangle and axis geometry; two passes so that label widths fit the final axis lengths.
std::array<TAxisPaint, 4> LayoutAxes(QPainter& painter, TChartModel& chart, const QRect& area) {
  std::array<TAxisPaint, 4> paints;
  auto axes = chart.Axes();
  int left = area.left(), top = area.top(), right = area.left() + area.width(), bottom = area.top() + area.height();
  for (int pass = 0; pass < 2; ++pass) {
    int roomLeft = 0, roomRight = 0, roomTop = 0, roomBottom = 0;
    for (size_t i = 0; i < axes.size(); ++i) {
      SetAxisGeometry(*axes[i], left, top, right, bottom);
      paints[i] = MeasureAxis(painter, chart, *axes[i]);
      const int room = AxisRoom(*axes[i], paints[i]);
      int& side = axes[i]->Horizontal ? (axes[i]->OtherSide ? roomTop : roomBottom)
                                      : (axes[i]->OtherSide ? roomRight : roomLeft);
      side = std::max(side, room);
    }
    left = area.left() + roomLeft;
    top = area.top() + roomTop;
    right = std::max(left + 1, area.left() + area.width() - roomRight);
    bottom = std::max(top + 1, area.top() + area.height() - roomBottom);
  }
  chart.ChartRect = {left, top, right, bottom};
  for (TChartAxis* axis : axes) SetAxisGeometry(*axis, left, top, right, bottom);
  // Equal scale may widen the ranges once the plot size is known, so the labels are measured again
  // below.
  chart.ApplyEqualScale();
  for (size_t i = 0; i < axes.size(); ++i) {
    const int extent = paints[i].LabelsExtent, title = paints[i].TitleExtent;
    paints[i] = MeasureAxis(painter, chart, *axes[i]);
    // Keeping the larger label room and the earlier title room keeps the drawn texts inside the
    // space that fixed the plot rectangle.
    paints[i].LabelsExtent = std::max(paints[i].LabelsExtent, extent);
    paints[i].TitleExtent = title;
  }
  return paints;
}


// The minor grid is drawn first and the major grid, at the label positions, over it. Only
// positions inside the axis are drawn.
void DrawGrid(QPainter& painter, const TChartModel& chart, const TChartAxis& axis, const TAxisPaint& paint) {
  if (!axis.Visible) return;
  const TRectI& r = chart.ChartRect;
  const auto line = [&](int pos) {
    if (axis.Horizontal) painter.drawLine(pos, r.Top, pos, r.Bottom);
    else painter.drawLine(r.Left, pos, r.Right, pos);
  };
  if (axis.MinorGrid.Visible) {
    painter.setPen(ToQPen(axis.MinorGrid));
    for (double v : paint.Minor)
      if (const int pos = axis.CalcPosValue(v); InsideAxis(axis, pos)) line(pos);
  }
  if (axis.Grid.Visible) {
    painter.setPen(ToQPen(axis.Grid));
    for (const auto& label : paint.Labels)
      if (const int pos = axis.CalcPosValue(label.Value); InsideAxis(axis, pos)) line(pos);
  }
}

void DrawAxisTitle(QPainter& painter, const TChartModel& chart, const TChartAxis& axis, const TAxisPaint& paint) {
  if (!axis.Title.Visible || axis.Title.Caption.empty()) return;
  // When the hooks decline a placed title, it is drawn like an ordinary one.
  if (axis.TitlePlaced && chart.Hooks && chart.Hooks->DrawPlacedAxisTitle(painter, chart, axis)) return;
  const TTextExtent e = CaptionExtent(painter, chart, axis.Title.Caption, axis.Title.Font);
  const int middle = (axis.IStartPos + axis.IEndPos) / 2;
  const int gap = axis.TickLength + paint.LabelsExtent + 2;
  painter.save();
  if (axis.Horizontal) {
    const int y = axis.OtherSide ? axis.PosAxis - gap - e.Height : axis.PosAxis + gap;
    DrawCaption(painter, chart, middle - e.Width / 2, y, axis.Title.Caption, axis.Title.Font);
  } else {
    // Rotated by -90 degrees, the text runs upward and its height reaches right from x. A left
    // axis's title thus ends gap pixels before the line, and its middle sits at the axis middle.
    const int x = axis.OtherSide ? axis.PosAxis + gap + e.Height : axis.PosAxis - gap - e.Height;
    painter.translate(x, middle + e.Width / 2);
    painter.rotate(-90);
    DrawCaption(painter, chart, 0, 0, axis.Title.Caption, axis.Title.Font);
  }
  painter.restore();
}

void DrawAxis(QPainter& painter, const TChartModel& chart, TChartAxis& axis, const TAxisPaint& paint) {
  if (!axis.Visible) return;
  const int out = axis.OtherSide ? -1 : 1;  // direction away from the plot (down or left is +1)
  if (axis.Axis.Visible) {
    painter.setPen(ToQPen(axis.Axis));
    if (axis.Horizontal) painter.drawLine(axis.IStartPos, axis.PosAxis, axis.IEndPos, axis.PosAxis);
    else painter.drawLine(axis.PosAxis, axis.IStartPos, axis.PosAxis, axis.IEndPos);
  }
  const auto tick = [&](int pos, int length) {
    // The sign of out makes ticks point away from the plot: down or left for the usual axes, up or
    // right for OtherSide ones.
    if (axis.Horizontal) painter.drawLine(pos, axis.PosAxis, pos, axis.PosAxis + out * length);
    else painter.drawLine(axis.PosAxis, pos, axis.PosAxis - out * length, pos);
  };
  if (axis.MinorTicks.Visible) {
    painter.setPen(ToQPen(axis.MinorTicks));
    for (double v : paint.Minor)
      if (const int pos = axis.CalcPosValue(v); InsideAxis(axis, pos)) tick(pos, axis.MinorTickLength);
  }
  const QFont font = ToQFont(axis.LabelsFont);
  const QFontMetrics metrics(font, painter.device());
  for (const auto& label : paint.Labels) {
    const int pos = axis.CalcPosValue(label.Value);
    if (!InsideAxis(axis, pos)) continue;
    if (axis.Ticks.Visible) {
      painter.setPen(ToQPen(axis.Ticks));
      tick(pos, axis.TickLength);
    }
    if (!axis.Labels) continue;
    std::string text = label.Text;
    const int width = metrics.horizontalAdvance(ToQString(text));
    // The hooks may change the text or veto the label, and they get half the width measured before
    // the change. The width is measured again below for centring.
    if (chart.Hooks && !chart.Hooks->LabelLine(chart, axis, text, pos, width / 2)) continue;
    const QString shown = ToQString(text);
    const int shownWidth = metrics.horizontalAdvance(shown);
    painter.setFont(font);
    painter.setPen(ToQColor(axis.LabelsFont.Color));
    if (axis.Horizontal) {
      // A horizontal label starts one pixel past its tick, above the line for a top axis. A
      // vertical one is centred on its pixel.
      const int top = axis.OtherSide ? axis.PosAxis - axis.TickLength - 1 - metrics.height()
                                     : axis.PosAxis + axis.TickLength + 1;
      painter.drawText(pos - shownWidth / 2, top + metrics.ascent(), shown);
    } else {
      const int x = axis.OtherSide ? axis.PosAxis + axis.TickLength + 2
                                   : axis.PosAxis - axis.TickLength - 2 - shownWidth;
      painter.drawText(x, pos - metrics.height() / 2 + metrics.ascent(), shown);
    }
  }
  if (axis.DrawRuler && !chart.View3D && !axis.IsDepthAxis && chart.Hooks)
    chart.Hooks->DrawAxisRuler(painter, axis, paint.Labels);
  // The area of line, ticks and labels answers the hit test.
  const int depth = axis.TickLength + paint.LabelsExtent + 2;
  const int lo = std::min(axis.IStartPos, axis.IEndPos), hi = std::max(axis.IStartPos, axis.IEndPos);
  if (axis.Horizontal)
    axis.AxisRect = out > 0 ? TRectI{lo, axis.PosAxis - 2, hi, axis.PosAxis + depth}
                            : TRectI{lo, axis.PosAxis - depth, hi, axis.PosAxis + 2};
  else
    axis.AxisRect = out > 0 ? TRectI{axis.PosAxis - depth, lo, axis.PosAxis + 2, hi}
                            : TRectI{axis.PosAxis - 2, lo, axis.PosAxis + depth, hi};
  DrawAxisTitle(painter, chart, axis, paint);
}

void DrawPointer(QPainter& painter, const TSeriesPointer& pointer, int x, int y, TColor fill) {
  // HorizSize and VertSize are half sizes: a circle gets radii h and v, and the default square is
  // 2h by 2v. Cross styles use the fill colour as their pen.
  const int h = std::clamp(pointer.HorizSize, 0, 1000), v = std::clamp(pointer.VertSize, 0, 1000);
  painter.setPen(ToQPen(pointer.Pen));
  painter.setBrush(ToQBrush(pointer.Brush, fill));
  switch (pointer.Style) {
    case psCircle: painter.drawEllipse(QPoint(x, y), h, v); break;
    case psTriangle: painter.drawPolygon(QPolygon({QPoint(x - h, y + v), QPoint(x + h, y + v), QPoint(x, y - v)})); break;
    case psDownTriangle: painter.drawPolygon(QPolygon({QPoint(x - h, y - v), QPoint(x + h, y - v), QPoint(x, y + v)})); break;
    case psLeftTriangle: painter.drawPolygon(QPolygon({QPoint(x + h, y - v), QPoint(x + h, y + v), QPoint(x - h, y)})); break;
    case psRightTriangle: painter.drawPolygon(QPolygon({QPoint(x - h, y - v), QPoint(x - h, y + v), QPoint(x + h, y)})); break;
    case psDiamond: painter.drawPolygon(QPolygon({QPoint(x, y - v), QPoint(x + h, y), QPoint(x, y + v), QPoint(x - h, y)})); break;
    case psCross:
      painter.setPen(ToQPen(pointer.Pen, fill));
      painter.drawLine(x - h, y, x + h, y);
      painter.drawLine(x, y - v, x, y + v);
      break;
    case psDiagCross:
    case psStar:
      painter.setPen(ToQPen(pointer.Pen, fill));
      painter.drawLine(x - h, y - v, x + h, y + v);
      painter.drawLine(x - h, y + v, x + h, y - v);
      if (pointer.Style == psStar) painter.drawLine(x - h, y, x + h, y);
      break;
    case psSmallDot: painter.fillRect(x, y, 1, 1, ToQColor(fill)); break;
    case psNothing: break;
    default: painter.drawRect(x - h, y - v, 2 * h, 2 * v); break;
  }
}

// Where a series' clipped marks stay: the pixels of its axes' ranges within the plot rectangle
// (the axes may leave a gap between the range and the frame).
TRectI MarkArea(const TChartModel& chart, const TChartSeries& series) {
  // The rectangle where a series' axis ranges and the plot meet. MarkBox keeps clipped marks
  // inside it.
  const TChartAxis& h = *series.GetHorizAxis();
  const TChartAxis& v = *series.GetVertAxis();
  const auto [left, right] = std::minmax({h.CalcPosValue(h.Minimum), h.CalcPosValue(h.Maximum)});
  const auto [top, bottom] = std::minmax({v.CalcPosValue(v.Minimum), v.CalcPosValue(v.Maximum)});
  const TRectI& r = chart.ChartRect;
  return {std::max(r.Left, left), std::max(r.Top, top), std::min(r.Right, right), std::min(r.Bottom, bottom)};
}

// A mark's box centred above its point. A clipped mark stays inside its area: below its point
// where it would cross the top edge, moved inwards where it would cross a side.
QRect MarkBox(const TSeriesMarks& marks, const TRectI& plot, int x, int y, const TTextExtent& e) {
  // The text plus 2 px on each side and 2 px of height, with its bottom at ArrowLength above the
  // point. A box that reaches the top edge flips below the point, and the later moves push it back
  // inside the other edges.
  QRect box(x - e.Width / 2 - 2, y - marks.ArrowLength - e.Height - 2, e.Width + 4, e.Height + 2);
  if (!marks.Clip) return box;
  if (box.top() <= plot.Top) box.moveTop(y + marks.ArrowLength);
  if (box.bottom() >= plot.Bottom) box.moveBottom(plot.Bottom - 1);
  if (box.left() <= plot.Left) box.moveLeft(plot.Left + 1);
  if (box.right() >= plot.Right) box.moveRight(plot.Right - 1);
  return box;
}

void DrawMarks(QPainter& painter, const TChartModel& chart, const TChartSeries& series) {
  const TSeriesMarks& marks = series.Marks;
  if (!marks.Visible) return;
  const TRectI area = MarkArea(chart, series);
  // A DrawEvery below 1 counts as 1, so every point gets a mark.
  for (int i = 0; i < series.Count(); i += std::max(1, marks.DrawEvery)) {
    std::string text;
    switch (marks.Style) {
      case smsValue: text = series.GetVertAxis()->LabelText(series.YValue(i)); break;
      case smsXValue: text = series.GetHorizAxis()->LabelText(series.XValue(i)); break;
      // Label-style marks use the point's Labels entry, or empty text when there is none.
      // OnGetMarkText can still fill it, and a text left empty skips the mark.
      default: text = i < static_cast<int>(series.Labels.size()) ? series.Labels[i] : std::string(); break;
    }
    if (series.OnGetMarkText) series.OnGetMarkText(i, text);
    if (text.empty()) continue;
    const int x = series.CalcXPos(i), y = series.CalcYPos(i);
    const QRect box = MarkBox(marks, area, x, y, CaptionExtent(painter, chart, text, marks.Font));
    if (marks.Arrow.Visible && marks.ArrowLength > 0) {
      painter.setPen(ToQPen(marks.Arrow));
      // The arrow points toward the box: up normally, down when MarkBox flipped the box below the
      // point.
      painter.drawLine(x, y, x, box.top() > y ? y + marks.ArrowLength : y - marks.ArrowLength);
    }
    if (!marks.Transparent) painter.fillRect(box, ToQColor(marks.Color, Qt::white));
    if (marks.Frame.Visible && !marks.Transparent) {
      painter.setPen(ToQPen(marks.Frame));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
    }
    DrawCaption(painter, chart, box.left() + 2, box.top() + 1, text, marks.Font);
  }
}

// With ColorEachPoint each segment takes its end point's colour, and segments touching a clNone
// point are skipped. Otherwise one pen draws the runs. Pointers go on top of the lines, and points
// of colour clNone get none.
void DrawLineSeries(QPainter& painter, const TChartModel& chart, const TCustomLineSeries& series) {
  const int n = series.Count();
  if (series.DrawsLine() && series.ColorEachPoint) {
    for (int i = 1; i < n; ++i) {
      if (series.PointColor(i) == clNone || series.PointColor(i - 1) == clNone) continue;
      painter.setPen(ToQPen(series.Pen, series.PointColor(i)));
      painter.drawLine(series.CalcXPos(i - 1), series.CalcYPos(i - 1), series.CalcXPos(i), series.CalcYPos(i));
    }
  } else if (series.DrawsLine()) {
    // One polyline per run of points between the points of colour clNone.
    painter.setPen(ToQPen(series.Pen, series.SeriesColor));
    QPolygon run;
    // i == n flushes the last run. A run of one point draws no line.
    for (int i = 0; i <= n; ++i) {
      if (i == n || series.PointColor(i) == clNone) {
        if (run.size() > 1) painter.drawPolyline(run);
        run.clear();
        continue;
      }
      run << QPoint(series.CalcXPos(i), series.CalcYPos(i));
    }
  }
  if (!series.Pointer.Visible) return;
  TChartPen linePen = series.Pen;
  linePen.Color = series.SeriesColor;
  for (int i = 0; i < n; ++i) {
    const TColor color = series.PointColor(i);
    if (color == clNone) continue;
    DrawPointer(painter, series.Pointer, series.CalcXPos(i), series.CalcYPos(i), color);
    if (chart.Hooks) {
      // The last point of a series that draws lines passes the line's pen to the hooks; other
      // points pass the pointer's pen.
      const bool lastOfLine = series.DrawsLine() && i == n - 1;
      chart.Hooks->DrawPointExtras(painter, series, i, lastOfLine ? linePen : series.Pointer.Pen);
    }
  }
}

void DrawErrorSeries(QPainter& painter, const TErrorSeries& series) {
  // The cap width is in pixels, or in percent of the room one point has along the axis.
  const int room = std::abs(series.GetHorizAxis()->IAxisSize()) / std::max(1, series.Count());
  const int width = std::clamp(series.ErrorWidth, 0, 10000);
  const int halfCap = std::clamp(series.ErrorWidthUnits == ewuPixels ? width / 2 : room * width / 200, 1, 500);
  painter.setPen(ToQPen(series.ErrorPen));
  for (int i = 0; i < series.Count(); ++i) {
    const double e = i < static_cast<int>(series.ErrorValues.size()) ? series.ErrorValues[i] : 0.0;
    const int x = series.CalcXPos(i), y = series.CalcYPos(i);
    const bool top = series.ErrorStyle == essTop || series.ErrorStyle == essTopBottom;
    const bool bottom = series.ErrorStyle == essBottom || series.ErrorStyle == essTopBottom;
    // Each wanted side draws a line from the point to Y plus or minus the error, with a cap at its
    // end. A point without an error value counts as 0.
    for (const auto& [draw, end] : {std::pair{top, series.YValue(i) + e}, std::pair{bottom, series.YValue(i) - e}}) {
      if (!draw) continue;
      const int ye = series.CalcYPosValue(end);
      painter.drawLine(x, y, x, ye);
      painter.drawLine(x - halfCap, ye, x + halfCap, ye);
    }
  }
}

void DrawAreaSeries(QPainter& painter, const TAreaSeries& series) {
  const int n = series.Count();
  if (n == 0) return;
  const TChartAxis& vertical = *series.GetVertAxis();
  // The fill reaches down to the pixel of the axis Minimum, not to zero.
  const int bottom = vertical.CalcPosValue(vertical.Minimum);
  QPolygon area;
  area << QPoint(series.CalcXPos(0), bottom);
  for (int i = 0; i < n; ++i) area << QPoint(series.CalcXPos(i), series.CalcYPos(i));
  area << QPoint(series.CalcXPos(n - 1), bottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQBrush(series.Brush, series.SeriesColor));
  painter.drawPolygon(area);
  painter.setPen(ToQPen(series.AreaLinesPen));
  for (int i = 0; i < n; ++i) painter.drawLine(series.CalcXPos(i), bottom, series.CalcXPos(i), series.CalcYPos(i));
  painter.setPen(ToQPen(series.Pen));
  // mid(1, n) keeps only the data points, so the outline skips the two edges down to the base.
  painter.drawPolyline(area.mid(1, n));
}

void DrawBarSeries(QPainter& painter, const TBarSeries& series) {
  // Bars reach from the pixel of YOrigin to the value in either direction and are 2 * half wide.
  const int half = series.HalfBarWidth(), origin = series.CalcYPosValue(series.YOrigin);
  painter.setPen(ToQPen(series.Pen));
  for (int i = 0; i < series.Count(); ++i) {
    const TColor color = series.PointColor(i);
    if (color == clNone) continue;
    painter.setBrush(ToQBrush(series.Brush, color));
    const int x = series.CalcXPos(i), y = series.CalcYPos(i);
    painter.drawRect(QRect(QPoint(x - half, std::min(y, origin)), QPoint(x + half, std::max(y, origin))));
  }
}

void DrawHistogramSeries(QPainter& painter, const THistogramSeries& series) {
  const int origin = series.CalcYPosValue(0);
  painter.setPen(ToQPen(series.LinesPen));
  for (int i = 0; i < series.Count(); ++i) {
    const TColor color = series.PointColor(i);
    double left = 0, right = 0;
    // A point whose edges BarEdges cannot give is skipped. normalized() covers a right edge that
    // lies left of the left one.
    if (color == clNone || !series.BarEdges(i, left, right)) continue;
    painter.setBrush(ToQBrush(series.Brush, color));
    const int y = series.CalcYPos(i);
    painter.drawRect(QRect(QPoint(series.CalcXPosValue(left), std::min(y, origin)),
                           QPoint(series.CalcXPosValue(right), std::max(y, origin))).normalized());
  }
}

void DrawHighLowSeries(QPainter& painter, const THighLowSeries& series) {
  const int n = series.Count();
  const auto low = [&](int i) { return i < static_cast<int>(series.LowValues.size()) ? series.LowValues[i] : series.YValue(i); };
  painter.setPen(Qt::NoPen);
  for (int i = 1; i < n; ++i) {
    // A segment takes HighBrush when its two highs sum to at least its two lows, so crossings
    // change the fill per segment. A missing low falls back to the high, which gives a band of no
    // height.
    const bool highAbove = series.YValue(i - 1) + series.YValue(i) >= low(i - 1) + low(i);
    painter.setBrush(ToQBrush(highAbove ? series.HighBrush : series.LowBrush, clDefault));
    const int x0 = series.CalcXPos(i - 1), x1 = series.CalcXPos(i);
    painter.drawPolygon(QPolygon({QPoint(x0, series.CalcYPos(i - 1)), QPoint(x1, series.CalcYPos(i)),
                                  QPoint(x1, series.CalcYPosValue(low(i))), QPoint(x0, series.CalcYPosValue(low(i - 1)))}));
  }
  QPolygon highs, lows;
  for (int i = 0; i < n; ++i) {
    highs << QPoint(series.CalcXPos(i), series.CalcYPos(i));
    lows << QPoint(series.CalcXPos(i), series.CalcYPosValue(low(i)));
  }
  painter.setPen(ToQPen(series.HighPen));
  painter.drawPolyline(highs);
  painter.setPen(ToQPen(series.LowPen));
  painter.drawPolyline(lows);
}

void DrawMapSeries(QPainter& painter, const TMapSeries& series) {
  painter.setPen(ToQPen(series.Pen));
  for (const auto& shape : series.Shapes) {
    QPolygon polygon;
    for (const auto& [x, y] : shape.Points) polygon << QPoint(series.CalcXPosValue(x), series.CalcYPosValue(y));
    // A shape of colour clDefault takes the series colour.
    const TColor fill = shape.Color == clDefault ? series.SeriesColor : shape.Color;
    painter.setBrush(ToQBrush(series.Brush, fill));
    painter.drawPolygon(polygon);
  }
}

// Clips to the plot. Opacity persists for the marks, so a Transparency of 30 draws the series and
// its marks at 0.7, and restore resets it. The first matching cast decides the drawing. A series
// that matches none still gets its marks.
void DrawSeries(QPainter& painter, const TChartModel& chart) {
  const TRectI& r = chart.ChartRect;
  painter.save();
  painter.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& series = chart.Series(i);
    if (!series.Active) continue;
    painter.setOpacity(1.0 - std::clamp(series.Transparency, 0, 100) / 100.0);
    if (const auto* line = dynamic_cast<const TCustomLineSeries*>(&series)) DrawLineSeries(painter, chart, *line);
    else if (const auto* error = dynamic_cast<const TErrorSeries*>(&series)) DrawErrorSeries(painter, *error);
    else if (const auto* map = dynamic_cast<const TMapSeries*>(&series)) DrawMapSeries(painter, *map);
    else if (const auto* area = dynamic_cast<const TAreaSeries*>(&series)) DrawAreaSeries(painter, *area);
    else if (const auto* bar = dynamic_cast<const TBarSeries*>(&series)) DrawBarSeries(painter, *bar);
    else if (const auto* bars = dynamic_cast<const THistogramSeries*>(&series)) DrawHistogramSeries(painter, *bars);
    else if (const auto* highLow = dynamic_cast<const THighLowSeries*>(&series)) DrawHighLowSeries(painter, *highLow);
    DrawMarks(painter, chart, series);
  }
  painter.restore();
}

void DrawLegend(QPainter& painter, const TChartModel& chart) {
  const TChartLegend& legend = chart.Legend;
  // The legend draws only the rows LayoutLegend kept. An empty list draws no frame either.
  if (!legend.Visible || legend.Items.empty()) return;
  const TRectI& r = legend.Rect;
  painter.setBrush(Qt::white);
  painter.setPen(legend.FrameVisible ? QPen(Qt::black) : QPen(Qt::NoPen));
  painter.drawRect(r.Left, r.Top, r.Width(), r.Height());
  for (const auto& item : legend.Items) {
    const TChartSeries& series = *item.Series;
    int x = item.Rect.Left + 4;
    const int middle = (item.Rect.Top + item.Rect.Bottom) / 2;
    if (legend.CheckBoxes) {
      const TRectI& c = item.CheckRect;
      painter.setPen(Qt::black);
      painter.setBrush(Qt::white);
      painter.drawRect(c.Left, c.Top, c.Width(), c.Height());
      if (series.Active) {
        // An active series gets a cross in its box. An inactive one, listed only because check
        // boxes are on, gets an empty box.
        painter.drawLine(c.Left + 2, c.Top + 2, c.Right - 2, c.Bottom - 2);
        painter.drawLine(c.Left + 2, c.Bottom - 2, c.Right - 2, c.Top + 2);
      }
      x += LegendCheckSize + 4;
    }
    const TSeriesPointer* pointer = series.PointerOrNull();
    // A series without a pointer always shows a line symbol; one with a pointer shows the line
    // only when its pen is visible.
    if (series.Pen.Visible || !pointer) {
      painter.setPen(ToQPen(series.Pen, series.SeriesColor));
      painter.drawLine(x, middle, x + LegendSymbolWidth, middle);
    }
    if (pointer && pointer->Visible) DrawPointer(painter, *pointer, x + LegendSymbolWidth / 2, middle, series.SeriesColor);
    DrawCaption(painter, chart, x + LegendSymbolWidth + 4, item.Rect.Top + 1, series.Title, legend.Font);
  }
}

}  // namespace

QColor ToQColor(TColor color, const QColor& fallback) {
  // clDefault gives the caller's fallback and clNone full transparency. A negative value picks one
  // of a few fixed colours by its low byte.
  if (color == clDefault) return fallback;
  if (color == clNone) return QColor(0, 0, 0, 0);
  if (color < 0) {
    switch (color & 0xFF) {
      case 5: case 14: return Qt::white;                            // window, highlighted text
      case 8: case 9: case 18: case 7: return Qt::black;             // texts
      case 13: return QColor(0, 120, 215);                           // highlight
      case 16: return QColor(160, 160, 160);                         // button shadow
      default: return QColor(240, 240, 240);                         // button face and the rest
    }
  }
  // Otherwise the low three bytes are red, green and blue in that order, so 0x0000FF is red.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QPen ToQPen(const TChartPen& pen, TColor color) {
  // A colour other than clDefault replaces the pen's own. psAlternate is drawn dotted and unknown
  // styles solid.
  if (!pen.Visible || pen.Style == psClear) return QPen(Qt::NoPen);
  QPen result(ToQColor(color == clDefault ? pen.Color : color));
  result.setWidth(std::clamp(pen.Width, 1, 100));  // widths come from stored style strings
  switch (pen.Style) {
    case psDash: result.setStyle(Qt::DashLine); break;
    case psDot: case psAlternate: result.setStyle(Qt::DotLine); break;
    case psDashDot: result.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: result.setStyle(Qt::DashDotDotLine); break;
    default: result.setStyle(Qt::SolidLine); break;
  }
  result.setCapStyle(pen.EndStyle == esSquare ? Qt::SquareCap : pen.EndStyle == esFlat ? Qt::FlatCap : Qt::RoundCap);
  return result;
}

QBrush ToQBrush(const TChartBrush& brush, TColor color) {
  // The brush style decides the pattern, and clDefault falls back to the brush's colour and then
  // to white.
  const QColor qcolor = ToQColor(color == clDefault ? brush.Color : color, Qt::white);
  switch (brush.Style) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(qcolor, Qt::HorPattern);
    case bsVertical: return QBrush(qcolor, Qt::VerPattern);
    case bsFDiagonal: return QBrush(qcolor, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(qcolor, Qt::BDiagPattern);
    case bsCross: return QBrush(qcolor, Qt::CrossPattern);
    case bsDiagCross: return QBrush(qcolor, Qt::DiagCrossPattern);
    default: return QBrush(qcolor);
  }
}

QFont ToQFont(const TTeeFont& font) {
  // Windows face names that Debian lacks fall back to DejaVu through fontconfig.
  QFont result(QString::fromStdString(font.Name));
  // Point sizes become pixels at 96 per 72. Size 10 gives 13.33, rounded to 13 px, and sizes are
  // clamped to 1..400 first.
  result.setPixelSize(std::max(1, static_cast<int>(std::lround(std::clamp(font.Size, 1, 400) * 96.0 / 72.0))));
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  result.setStrikeOut(font.StrikeOut);
  return result;
}

TTextExtent CaptionExtent(QPainter& painter, const TChartModel& chart, const std::string& text, const TTeeFont& font) {
  // With hooks the text is measured as markup. DrawCaption draws through the same hooks, so the
  // size and the drawing match.
  if (chart.Hooks) return chart.Hooks->MarkupExtent(painter, text, font);
  const QFontMetrics metrics(ToQFont(font), painter.device());
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void DrawCaption(QPainter& painter, const TChartModel& chart, int x, int y, const std::string& text,
                 const TTeeFont& font) {
  if (chart.Hooks) {
    chart.Hooks->DrawMarkup(painter, x, y, text, font);
    return;
  }
  painter.save();
  painter.setFont(ToQFont(font));
  painter.setPen(ToQColor(font.Color));
  // y is the top of the text, so the baseline goes at y plus the ascent. save and restore leave
  // the caller's font and pen alone.
  painter.drawText(x, y + QFontMetrics(painter.font(), painter.device()).ascent(), QString::fromStdString(text));
  painter.restore();
}

// Margins are pixels or percent of the target: 3 percent of a 600 px width is 18 px. The ranges
// are computed after titles and legend and before LayoutAxes, because label measurement needs the
// current ranges.
void DrawChart(QPainter& painter, TChartModel& chart, const QRect& target) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  chart.ChartWidth = target.width();
  chart.ChartHeight = target.height();
  painter.fillRect(target, ToQColor(chart.Color, Qt::white));
  const bool pixels = chart.MarginUnits == muPixels;
  const auto margin = [&](int value, int extent) { return pixels ? value : extent * value / 100; };
  QRect area = target.adjusted(margin(chart.MarginLeft, target.width()), margin(chart.MarginTop, target.height()),
                               -margin(chart.MarginRight, target.width()), -margin(chart.MarginBottom, target.height()));
  area = LayoutTitles(painter, chart, area);
  area = LayoutLegend(painter, chart, area);
  chart.CalcAxisRanges();
  auto paints = LayoutAxes(painter, chart, area);
  auto axes = chart.Axes();

  const TRectI& r = chart.ChartRect;
  if (!chart.BackWallTransparent)
    painter.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)), ToQColor(chart.BackWallColor, Qt::white));
  for (size_t i = 0; i < axes.size(); ++i) DrawGrid(painter, chart, *axes[i], paints[i]);
  if (chart.AxisBehind)
    for (size_t i = 0; i < axes.size(); ++i) DrawAxis(painter, chart, *axes[i], paints[i]);
  // Rear tools draw before OnBeforeDrawSeries and the series. Front tools draw after the legend,
  // so a legend scroll bar lies over the legend box.
  for (const auto& tool : chart.ToolList())
    if (tool->Active && !tool->InFront()) tool->Draw(painter, chart);
  if (chart.OnBeforeDrawSeries) chart.OnBeforeDrawSeries(painter);
  DrawSeries(painter, chart);
  if (!chart.AxisBehind)
    for (size_t i = 0; i < axes.size(); ++i) DrawAxis(painter, chart, *axes[i], paints[i]);
  DrawLegend(painter, chart);
  for (const auto& tool : chart.ToolList())
    if (tool->Active && tool->InFront()) tool->Draw(painter, chart);
  for (const TChartTitle* title : {&chart.Title, &chart.SubTitle, &chart.Foot, &chart.SubFoot})
    if (title->Visible && !title->Text.empty())
      DrawCaption(painter, chart, title->Rect.Left, title->Rect.Top, title->Text, title->Font);
  painter.restore();
}

QImage RenderChart(TChartModel& chart, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // The image is filled white before drawing, and the chart's own background then covers the
  // target.
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawChart(painter, chart, QRect(QPoint(0, 0), size));
  return image;
}

}  // namespace pelvanor::chart
