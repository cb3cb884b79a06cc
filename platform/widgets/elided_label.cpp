/*
 * A plain-text label that paints its text cut off with an ellipsis where it does not fit, and
 * shows the full text as a tooltip when it is cut.
 */
#include "platform/widgets/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QRect ElidedLabel::TextRect() const {
  // QLabel's own inset: half an "x" beside a frame (its default indent), plus the margin.
  const int set = indent();
  // An indent of -1 means QLabel's default: half an "x" when framed, otherwise none.
  const int inset = (set >= 0 ? set : frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0) + margin();
  return contentsRect().adjusted(inset, margin(), -inset, -margin());
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, TextRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize full = QLabel::minimumSizeHint();
  // width() minus the text width is the total inset, so the hint fits four letters and an
  // ellipsis.
  const int few = fontMetrics().horizontalAdvance(QStringLiteral("xxxx…")) + (width() - TextRect().width());
  return {std::min(full.width(), few), full.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, TextRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                        ShownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
  // Shows the tooltip only while the text is cut short; otherwise QLabel handles the event.
  if (event->type() == QEvent::ToolTip && ShownText() != text()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(event);
}
