/*
 * Keeps a colour and shows it as a 24 x 16 icon; clicking opens the colour dialog, and a cancelled
 * dialog leaves the colour unchanged.
 */
#include "survey/ui/color_button.h"

#include <QColorDialog>
#include <QPixmap>

ColorButton::ColorButton(QColor color, QWidget* parent) : QToolButton(parent) {
  SetColor(color);
  connect(this, &QToolButton::clicked, this, &ColorButton::Pick);
}

void ColorButton::SetColor(QColor color) {
  color_ = color;
  QPixmap swatch(24, 16);
  swatch.fill(color);
  setIcon(swatch);
}

void ColorButton::Pick() {
  const QColor chosen = QColorDialog::getColor(color_, this);
  if (chosen.isValid()) SetColor(chosen);
}
