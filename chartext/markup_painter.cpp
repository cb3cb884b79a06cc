/*
 * Connects the markup layout engine to Qt. TQtMarkupMetrics measures runs with QFontMetrics on the
 * painter's device, the converters turn chart fonts into markup fonts and markup fonts into QFont,
 * and DrawLayout draws the finished operations. DrawMarkupText and MarkupTextExtent run the same
 * layout with the same metrics, so a measured caption matches the drawn one. HtmlTextOut takes its
 * starting font from the painter's own font and pen.
 */
#include "chartext/markup_painter.h"

#include <QFontMetrics>
#include <cmath>

#include "platform/chart/chart_painter.h"

namespace pelvanor::chartext {

int TQtMarkupMetrics::TextWidth(const std::string& text, const TMarkupFont& font) const {
  // Measuring on the painter's device keeps widths in the same pixels the text is drawn in.
  return QFontMetrics(ToQFont(font), Device).horizontalAdvance(QString::fromStdString(text));
}

int TQtMarkupMetrics::TextHeight(const std::string&, const TMarkupFont& font) const {
  return QFontMetrics(ToQFont(font), Device).height();
}

TMarkupFont MarkupFontOf(const chart::TTeeFont& font) {
  // Aggregate order: these values must stay in TMarkupFont's field order.
  return {font.Name, font.Size, font.Color, font.Bold, font.Italic, font.Underline, font.StrikeOut};
}

QFont ToQFont(const TMarkupFont& font) {
  // The colour is not carried into QFont; DrawLayout sets it on the pen for each run.
  chart::TTeeFont tee;
  tee.Name = font.Name;
  tee.Size = font.Size;
  tee.Bold = font.Bold;
  tee.Italic = font.Italic;
  tee.Underline = font.Underline;
  tee.StrikeOut = font.StrikeOut;
  return chart::ToQFont(tee);
}

namespace {

void DrawLayout(QPainter& painter, const TMarkupLayout& layout) {
  painter.save();
  for (const auto& op : layout.Ops) {
    switch (op.Kind) {
      case TMarkupOp::Text: {
        const QFont font = ToQFont(op.Font);
        painter.setFont(font);
        painter.setPen(chart::ToQColor(op.Font.Color));
        // Runs are placed by their bottom; Qt draws at the baseline.
        painter.drawText(op.X, op.Y - QFontMetrics(font, painter.device()).descent(), QString::fromStdString(op.Content));
        break;
      }
      case TMarkupOp::Line:
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawLine(op.X, op.Y, op.X2, op.Y2);
        break;
      case TMarkupOp::Placeholder:
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::white);
        // For placeholders X2 and Y2 hold the width and height, not an end point, and the two
        // diagonals cross the box.
        painter.drawRect(op.X, op.Y, op.X2, op.Y2);
        painter.drawLine(op.X, op.Y, op.X + op.X2, op.Y + op.Y2);
        painter.drawLine(op.X, op.Y + op.Y2, op.X + op.X2, op.Y);
        break;
    }
  }
  painter.restore();
}

}  // namespace

void DrawMarkupText(QPainter& painter, int x, int y, std::string_view text, const chart::TTeeFont& font) {
  const TQtMarkupMetrics metrics(painter.device());
  DrawLayout(painter, LayoutMarkup(text, x, y, MarkupFontOf(font), metrics));
}

TMarkupBox MarkupTextExtent(QPainter& painter, std::string_view text, const chart::TTeeFont& font) {
  const TQtMarkupMetrics metrics(painter.device());
  return MarkupBox(LayoutMarkup(text, 0, 0, MarkupFontOf(font), metrics), 0, 0, metrics);
}

void HtmlTextOut(QPainter& painter, int x, int y, std::string_view text) {
  const QFont current = painter.font();
  TMarkupFont start;
  start.Name = current.family().toStdString();
  // A pixel-sized font is turned into points at 96 pixels per inch, e.g. 16 px gives 12 pt;
  // otherwise the point size is rounded.
  start.Size = current.pixelSize() > 0 ? static_cast<int>(std::lround(current.pixelSize() * 72.0 / 96.0))
                                       : static_cast<int>(std::lround(current.pointSizeF()));
  const QColor c = painter.pen().color();
  start.Color = chart::RGBColor(c.red(), c.green(), c.blue());
  start.Bold = current.bold();
  start.Italic = current.italic();
  start.Underline = current.underline();
  start.StrikeOut = current.strikeOut();
  const TQtMarkupMetrics metrics(painter.device());
  // The layout takes the top of the first line, so one starting-font height is subtracted from the
  // given bottom y.
  DrawLayout(painter, LayoutMarkup(text, x, y - MarkupFontHeight(start), start, metrics));
}

}  // namespace pelvanor::chartext
