/*
 * DrawCarotageLogs clips to the chart rectangle and walks the log list. For each log in range it
 * sets the edges, gets the shared limits and finds the borehole top on the section's surface. Kind
 * 0 logs are drawn as polylines and every other kind as a column. A column is sized in unturned
 * pixels by ColumnRect and turned about its borehole top by ColumnTurn. It is cut to the part the
 * chart shows through the inverse turn, then painted into an image of just that part, with one
 * depth per pixel row. ShowLayerHint repeats the same rectangle and turn to map a mouse pixel back
 * into a kind 2 column.
 */
#include "survey/ui/borehole_section_painter.h"

#include <QImage>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "chartext/series_style_text.h"
#include "numerics/interpolation.h"
#include "platform/chart/chart_painter.h"
#include "survey/borehole_section.h"
#include "survey/ui/brush_gallery.h"
#include "views2d/ui/model_section_widget.h"

namespace pelvanor::survey {
namespace {

QPointF ToPixel(const views2d::TTModelSection2d& section, double x, double z) {
  return section.DataToPixel(x, z);
}

// Depth of the section's top surface at the borehole.
double BoreholeTop(const views2d::TTModelSection2d& section, double position) {
  const double top = InterpolateXY(section.Model.SurfaceX, section.Model.SurfaceZ, position);
  // When interpolation gives the missing marker the top falls back to depth 0, so the log's depths
  // are then used as they stand.
  return IsMissing(top) ? 0.0 : top;
}

void DrawTitle(QPainter& painter, const QPointF& at, const std::string& title) {
  if (title.empty()) return;
  chart::TTeeFont small;
  small.Name = "Small fonts";
  small.Size = 7;
  const QFont font = chart::ToQFont(small);  // as the section's own captions
  painter.setFont(font);
  const QString text = QString::fromStdString(title);
  const QRectF label(at + QPointF(1, 1), QFontMetricsF(font).size(0, text));
  // In a column picture the painter's window is the picture itself, so a label lying wholly
  // outside the visible part is skipped.
  if (!label.intersects(painter.window())) return;
  painter.fillRect(label, Qt::yellow);
  painter.setPen(Qt::blue);
  painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, text);
}

void DrawCurve(QPainter& painter, const views2d::TTModelSection2d& section, const carotagedata& log, double top,
               complexM limits) {
  QPolygonF line;
  // Each point's re is the section x and its im the depth, so both go straight through the
  // section's data-to-pixel mapping.
  for (const complexM& p : CurvePoints(log, top, limits)) line << ToPixel(section, p.re, p.im);
  // With no points neither the line nor the title is drawn.
  if (line.isEmpty()) return;
  painter.setPen(CurvePen(log));
  painter.drawPolyline(line);
  if (log.Title.empty()) return;
  // The title is drawn in the log's Color, not in the pen the series style may have changed, 2 px
  // right of and above the first point.
  painter.setPen(chart::ToQColor(log.Color));
  painter.drawText(line.front() + QPointF(2, -2), QString::fromStdString(log.Title));
}

ColumnColouring SectionColouring(const views2d::TTModelSection2d& section) {
  ColumnColouring c;
  c.PaletteTable = section.Model.PaletteTable;
  c.PaletteSteps = section.Model.PaletteSize;
  c.ActiveParameter = section.Model.ActiveParameter;
  // The lambda keeps a reference to section, so the colouring is only valid while the section
  // lives; here it goes straight into ColumnRows.
  c.ModelColor = [&section](double v) { return section.Model.ValueToColor(v); };
  return c;
}

// The chart's area: the logs are cut at its edges.
QRect ChartArea(const views2d::TTModelSection2d& section) {
  const chart::TRectI& area = section.ChartRect;
  // QRect built from two corners includes both, so Left 40 and Right 540 give a width of 501.
  return QRect(QPoint(area.Left, area.Top), QPoint(area.Right, area.Bottom));
}

// The column's black frame: its outermost pixel rows and columns, as far as the part holds them.
void DrawFrame(QPainter& p, const QRectF& whole, const QRect& part) {
  // The whole rectangle moves into picture coordinates; e.g. whole (100, 50, 20x300) with part
  // (100, 200, 20x40) gives w = (0, -150, 20x300). Its top edge at -150 and bottom edge at 149
  // fall outside the 40 rows, so that part shows only the two side edges.
  const QRectF w = whole.translated(-QPointF(part.topLeft()));
  const QRectF edges[4] = {{w.left(), w.top(), 1, w.height()}, {w.right() - 1, w.top(), 1, w.height()},
                           {w.left(), w.top(), w.width(), 1}, {w.left(), w.bottom() - 1, w.width(), 1}};
  for (const QRectF& edge : edges) {
    const QRectF seen = edge.intersected(QRectF(0, 0, part.width(), part.height()));
    if (!seen.isEmpty()) p.fillRect(seen.toAlignedRect(), Qt::black);
  }
}

// The picture of the part of a column's whole rectangle, one row per pixel row, with the pixels the
// whole column's picture has there (rows, patterns, dividers, frame, the title at its top-left).
QImage ColumnPicture(const views2d::TTModelSection2d& section, const carotagedata& log, double top,
                     complexM limits, const QRectF& whole, const QRect& part) {
  // Absolute depths of the first and last shown samples, which span the whole rectangle from top
  // to bottom.
  const double zTop = top + log.ShownSamples.front().re, zBottom = top + log.ShownSamples.back().re;
  // The row above the part comes along: a divider is drawn only where the pattern changes.
  const double firstRow = part.top() - whole.top();
  const int above = firstRow > 0 ? 1 : 0;
  arofdoubleM depths(part.height() + above);
  for (std::size_t y = 0; y < depths.size(); ++y)
    depths[y] = zTop + (firstRow - above + y + 0.5) / whole.height() * (zBottom - zTop) - top;
  QImage picture(part.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  const QPointF origin = whole.topLeft() - QPointF(part.topLeft());
  // Anchoring the brush at the whole column's top-left, reduced modulo the tile, keeps the pattern
  // fixed to the column however the part moves. An origin y of -150 becomes -6.
  p.setBrushOrigin(std::fmod(origin.x(), LithologyTile), std::fmod(origin.y(), LithologyTile));
  const auto rows = ColumnRows(log, limits, depths, SectionColouring(section));
  for (int y = 0; y < part.height(); ++y) {
    // rows is read at y + above, so the extra row above the part is never painted.
    const ColumnRow& row = rows[y + above];
    if (!row.Painted) continue;
    const QRect line(0, y, part.width(), 1);
    const QColor colour = chart::ToQColor(row.Color);
    // A negative pattern means a plain colour fill with no pattern.
    if (row.Pattern < 0) {
      p.fillRect(line, colour);
      continue;
    }
    p.fillRect(line, Qt::white);
    p.fillRect(line, LithologyBrush(row.Pattern, colour));
    // A divider row is painted solid black over its pattern.
    if (row.Divider) p.fillRect(line, Qt::black);
  }
  // The frame and title come after the rows so they lie on top. The title sits at the whole
  // column's top-left, which is outside the picture once that corner is scrolled away.
  DrawFrame(p, whole, part);
  DrawTitle(p, origin, log.Title);
  return picture;
}

// The pixel rectangle of a column before it is turned, on whole pixels; empty when it cannot be drawn.
// A deep zoom makes it far larger than the chart: only the part the chart shows is ever pictured.
QRectF ColumnRect(const views2d::TTModelSection2d& section, const carotagedata& log, double top) {
  // A log with no shown samples has no column.
  if (log.ShownSamples.empty()) return {};
  const QPointF a = ToPixel(section, log.LeftEdge, top + log.ShownSamples.front().re);
  const QPointF b = ToPixel(section, log.RightEdge, top + log.ShownSamples.back().re);
  // Normalized because either axis may run against pixel direction.
  const QRectF r = QRectF(a, b).normalized();
  // Rounded outward to whole pixels, e.g. a left of 10.3 and a right of 29.6 give 10 to 30, a
  // width of 20, so rows and frame fall on pixel rows.
  const QRectF rect(QPointF(std::floor(r.left()), std::floor(r.top())), QPointF(std::ceil(r.right()), std::ceil(r.bottom())));
  // A rectangle that is not finite or under one pixel in either direction is dropped and nothing
  // is drawn.
  if (!std::isfinite(rect.width()) || !std::isfinite(rect.height()) || rect.width() < 1 || rect.height() < 1) return {};
  return rect;
}

// A tilted column turns about its borehole top by Angle.
QTransform ColumnTurn(const views2d::TTModelSection2d& section, const carotagedata& log, double top) {
  QTransform turn;
  // A zero or missing angle leaves the identity, so untilted columns are not transformed.
  if (log.Angle == 0 || IsMissing(log.Angle)) return turn;
  const QPointF pivot = ToPixel(section, log.Position, top);
  turn.translate(pivot.x(), pivot.y());
  turn.rotate(log.Angle);
  // Translate, rotate by Angle in degrees, translate back: the turn pivots on the borehole-top
  // pixel instead of the painter's origin.
  turn.translate(-pivot.x(), -pivot.y());
  return turn;
}

// The part of a column's whole rectangle the chart's area shows once turned, on whole pixels.
QRect VisiblePart(const QRectF& whole, const QTransform& turn, const QRect& chart) {
  // The chart rectangle goes back through the inverse turn into unturned column space. mapRect
  // yields its bounding box, so a tilted column may picture a little more than is seen; the clip
  // cuts that off.
  const QRectF seen = turn.inverted().mapRect(QRectF(chart)).intersected(whole);
  return seen.isEmpty() ? QRect() : seen.toAlignedRect();
}

void DrawColumn(QPainter& painter, const views2d::TTModelSection2d& section, const carotagedata& log, double top,
                complexM limits) {
  const QRectF whole = ColumnRect(section, log, top);
  if (whole.isEmpty()) return;
  const QTransform turn = ColumnTurn(section, log, top);
  const QRect part = VisiblePart(whole, turn, ChartArea(section));
  if (part.isEmpty()) return;
  const QImage picture = ColumnPicture(section, log, top, limits, whole, part);
  painter.save();
  // Combined with the painter's transform rather than replacing it, and undone by restore so the
  // next log is drawn untilted.
  painter.setTransform(turn, true);
  // The picture is placed at the part's top-left in unturned coordinates and the turn carries it
  // into place.
  painter.drawImage(part.topLeft(), picture);
  painter.restore();
}

}  // namespace

QPen CurvePen(const carotagedata& log) {
  chart::TLineSeries series;
  series.SeriesColor = log.Color;
  // The series starts in the log's Color; a non-empty style string may override pen and colour.
  if (!log.SeriesStyle.empty()) chartext::SeriesStyleFromText(&series, log.SeriesStyle);
  return chart::ToQPen(series.Pen, series.SeriesColor);
}

void DrawCarotageLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list, double max,
                      double min) {
  painter.save();
  // Everything outside the chart rectangle is clipped away; the clip ends with restore.
  painter.setClipRect(ChartArea(section));
  // Antialiasing off keeps the 1 px rows, dividers and frame edges sharp.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t k = 0; k < list.size(); ++k) {
    carotagedata& log = list[k];
    if (!DrawnInRange(log, min, max)) continue;
    // The log is changed in place here, which is why the list is non-const.
    SetLogEdges(log, min, max);
    const complexM limits = SharedLimits(list, k, min, max);
    const double top = BoreholeTop(section, log.Position);
    // Kind 0 is a curve; every other kind is drawn as a column.
    if (log.Kind == 0) DrawCurve(painter, section, log, top, limits);
    else DrawColumn(painter, section, log, top, limits);
  }
  painter.restore();
}

void DrawSectionLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list) {
  // The bottom axis may run either way, so its ends are sorted before being passed as max and min.
  DrawCarotageLogs(painter, section, list, std::max(section.BottomAxis.Minimum, section.BottomAxis.Maximum),
                   std::min(section.BottomAxis.Minimum, section.BottomAxis.Maximum));
}

std::string ShowLayerHint(const views2d::TTModelSection2d& section, data::arcar& list, int x, int y) {
  const double max = std::max(section.BottomAxis.Minimum, section.BottomAxis.Maximum);
  const double min = std::min(section.BottomAxis.Minimum, section.BottomAxis.Maximum);
  std::string hint;
  bool found = false;
  for (carotagedata& log : list) {
    // Only kind 2 logs are hinted or reset; other logs keep their state.
    if (log.Kind != 2) continue;
    const double top = BoreholeTop(section, log.Position);
    // A log out of range gets an empty rectangle, so it is reset like a log the pixel misses.
    const QRectF rect = DrawnInRange(log, min, max) ? ColumnRect(section, log, top) : QRectF();
    // The pixel centre goes back through the inverse turn, so the test is made in the column's
    // unturned space.
    const QPointF at = ColumnTurn(section, log, top).inverted().map(QPointF(x + 0.5, y + 0.5));
    // After the first hit, later columns are reset even if they also contain the pixel, so only
    // one hint is given.
    if (found || rect.isEmpty() || !rect.contains(at)) {
      log.HintLayer = -1;
      continue;
    }
    found = true;
    // The depth of the unturned pixel row comes from the left axis and is taken relative to the
    // borehole top.
    hint = LayerHint(log, section.LeftAxis.CalcPosPoint(static_cast<int>(std::floor(at.y()))) - top);
  }
  return hint;
}

}  // namespace pelvanor::survey
