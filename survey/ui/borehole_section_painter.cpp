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
  painter.fillRect(label, Qt::yellow);
  painter.setPen(Qt::blue);
  painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, text);
}

void DrawCurve(QPainter& painter, const views2d::TTModelSection2d& section, const carotagedata& log, double top,
               complexM limits) {
  QPolygonF line;
  for (const complexM& p : CurvePoints(log, top, limits)) line << ToPixel(section, p.re, p.im);
  if (line.isEmpty()) return;
  painter.setPen(CurvePen(log));
  painter.drawPolyline(line);
  if (log.Title.empty()) return;
  painter.setPen(chart::ToQColor(log.Color));
  painter.drawText(line.front() + QPointF(2, -2), QString::fromStdString(log.Title));
}

ColumnColouring SectionColouring(const views2d::TTModelSection2d& section) {
  ColumnColouring c;
  c.PaletteTable = section.Model.PaletteTable;
  c.PaletteSteps = section.Model.PaletteSize;
  c.ActiveParameter = section.Model.ActiveParameter;
  c.ModelColor = [&section](double v) { return section.Model.ValueToColor(v); };
  return c;
}

// The column's picture over its rectangle, one row per pixel row.
QImage ColumnPicture(const views2d::TTModelSection2d& section, const carotagedata& log, double top,
                     complexM limits, const QRect& rect) {
  const double zTop = top + log.ShownSamples.front().re, zBottom = top + log.ShownSamples.back().re;
  arofdoubleM depths(rect.height());
  for (int y = 0; y < rect.height(); ++y) depths[y] = zTop + (y + 0.5) / rect.height() * (zBottom - zTop) - top;
  QImage picture(rect.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  const auto rows = ColumnRows(log, limits, depths, SectionColouring(section));
  for (int y = 0; y < rect.height(); ++y) {
    const ColumnRow& row = rows[y];
    if (!row.Painted) continue;
    const QRect line(0, y, rect.width(), 1);
    const QColor colour = chart::ToQColor(row.Color);
    if (row.Pattern < 0) {
      p.fillRect(line, colour);
      continue;
    }
    p.fillRect(line, Qt::white);
    p.fillRect(line, LithologyBrush(row.Pattern, colour));
    if (row.Divider) p.fillRect(line, Qt::black);
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  DrawTitle(p, QPointF(0, 0), log.Title);
  return picture;
}

// The pixel rectangle of a column before it is turned; empty when it cannot be drawn.
QRect ColumnRect(const views2d::TTModelSection2d& section, const carotagedata& log, double top) {
  if (log.ShownSamples.empty()) return {};
  const QPointF a = ToPixel(section, log.LeftEdge, top + log.ShownSamples.front().re);
  const QPointF b = ToPixel(section, log.RightEdge, top + log.ShownSamples.back().re);
  const QRect rect = QRectF(a, b).normalized().toAlignedRect();
  if (rect.width() < 1 || rect.height() < 1 || rect.height() > 20000 || rect.width() > 20000) return {};
  return rect;
}

// A tilted column turns about its borehole top by Angle.
QTransform ColumnTurn(const views2d::TTModelSection2d& section, const carotagedata& log, double top) {
  QTransform turn;
  if (log.Angle == 0 || IsMissing(log.Angle)) return turn;
  const QPointF pivot = ToPixel(section, log.Position, top);
  turn.translate(pivot.x(), pivot.y());
  turn.rotate(log.Angle);
  turn.translate(-pivot.x(), -pivot.y());
  return turn;
}

void DrawColumn(QPainter& painter, const views2d::TTModelSection2d& section, const carotagedata& log, double top,
                complexM limits) {
  const QRect rect = ColumnRect(section, log, top);
  if (rect.isEmpty()) return;
  const QImage picture = ColumnPicture(section, log, top, limits, rect);
  painter.save();
  painter.setTransform(ColumnTurn(section, log, top), true);
  painter.drawImage(rect.topLeft(), picture);
  painter.restore();
}

}  // namespace

QPen CurvePen(const carotagedata& log) {
  chart::TLineSeries series;
  series.SeriesColor = log.Color;
  if (!log.SeriesStyle.empty()) chartext::SeriesStyleFromText(&series, log.SeriesStyle);
  return chart::ToQPen(series.Pen, series.SeriesColor);
}

void DrawCarotageLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list, double max,
                      double min) {
  painter.save();
  const chart::TRectI& area = section.ChartRect;
  painter.setClipRect(QRect(QPoint(area.Left, area.Top), QPoint(area.Right, area.Bottom)));
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t k = 0; k < list.size(); ++k) {
    carotagedata& log = list[k];
    if (!DrawnInRange(log, min, max)) continue;
    SetLogEdges(log, min, max);
    const complexM limits = SharedLimits(list, k, min, max);
    const double top = BoreholeTop(section, log.Position);
    if (log.Kind == 0) DrawCurve(painter, section, log, top, limits);
    else DrawColumn(painter, section, log, top, limits);
  }
  painter.restore();
}

void DrawSectionLogs(QPainter& painter, const views2d::TTModelSection2d& section, data::arcar& list) {
  DrawCarotageLogs(painter, section, list, std::max(section.BottomAxis.Minimum, section.BottomAxis.Maximum),
                   std::min(section.BottomAxis.Minimum, section.BottomAxis.Maximum));
}

std::string ShowLayerHint(const views2d::TTModelSection2d& section, data::arcar& list, int x, int y) {
  const double max = std::max(section.BottomAxis.Minimum, section.BottomAxis.Maximum);
  const double min = std::min(section.BottomAxis.Minimum, section.BottomAxis.Maximum);
  std::string hint;
  bool found = false;
  for (carotagedata& log : list) {
    if (log.Kind != 2) continue;
    const double top = BoreholeTop(section, log.Position);
    const QRect rect = DrawnInRange(log, min, max) ? ColumnRect(section, log, top) : QRect();
    const QPointF at = ColumnTurn(section, log, top).inverted().map(QPointF(x + 0.5, y + 0.5));
    if (found || rect.isEmpty() || !QRectF(rect).contains(at)) {
      log.HintLayer = -1;
      continue;
    }
    found = true;
    hint = LayerHint(log, section.LeftAxis.CalcPosPoint(static_cast<int>(std::floor(at.y()))) - top);
  }
  return hint;
}

}  // namespace pelvanor::survey
