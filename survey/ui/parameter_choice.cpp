/*
 * Builds a fixed-size window holding one combo of parameter names, centred on the primary screen,
 * and runs it modally to return the index chosen.
 */
#include "survey/ui/parameter_choice.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

namespace pelvanor::survey {

ParameterChoice::ParameterChoice(const QStringList& names, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Parameters");
  setFixedSize(200, 150);
  List = new QComboBox(this);
  List->setObjectName("ComboBox1");
  List->addItems(names);
  List->setCurrentIndex(0);
  List->setGeometry(25, 50, 150, List->sizeHint().height());
  // Without a primary screen, the window keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

int ChooseParameter(const QStringList& names, QWidget* parent) {
  ParameterChoice window(names, parent);
  window.exec();
  // The index is returned however the window closes; an empty names list gives -1.
  return window.List->currentIndex();
}

}  // namespace pelvanor::survey
