#pragma once
// The "Infinite nodes" dialog `Tinffrm`: the infinite-borders mode and the distances of the nodes
// joined to the model edges. Only "Apply" stores.

#include <QDialog>

#include "app/inversion_settings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class Tinffrm : public QDialog {
  Q_OBJECT
public:
  explicit Tinffrm(QWidget* parent = nullptr);
  void Show(const InfiniteNodesView& view);
  InfiniteNodesView View() const;

  QCheckBox* CheckBox1;  // "Infinite mode"
  QLineEdit* Edit1;      // "Horizontal infinity, m"
  QSpinBox* SpinEdit1;   // "Vertical infinity, %", 0 to 200
};
