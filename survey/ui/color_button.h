#pragma once
// A button that shows a colour and lets the user pick another with the colour dialog.

#include <QColor>
#include <QToolButton>

class ColorButton : public QToolButton {
  Q_OBJECT
public:
  explicit ColorButton(QColor color, QWidget* parent = nullptr);
  QColor Color() const { return color_; }
  void SetColor(QColor color);

private:
  void Pick();
  QColor color_;
};
