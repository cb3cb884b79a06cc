/*
 * Creates a parentless sunken-panel label at least 70 px wide; whoever adds it takes ownership.
 */
#include "survey/ui/framed_label.h"

QLabel* NewFramedLabel(const QString& text, const QString& name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMinimumWidth(70);
  return label;
}
