#include "platform/widgets/apply_by_button.h"

#include <QDialog>
#include <QPushButton>

void ApplyByButtonOnly(QDialog& dialog) {
  // A dialog makes its first auto-default button the default when shown, and a focused one the
  // default while it has the focus; without either, Enter reaches no button.
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}
