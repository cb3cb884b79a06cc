#pragma once
// A one-line label that never cuts its text at its edge: a text wider than the label ends in "…"
// and shows whole in the label's tooltip. It asks for its text's width but can be shrunk to a few
// characters, so a long text never widens its window.

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // The text as drawn in the label's present width.
  QString ShownText() const;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  QRect TextRect() const;
};
