#pragma once
// The "Bouguer&Free air" dialog `Tbgfrm`: the density of the Bouguer slab in the reduction
// Ga = Gm + 0.3086 h - 2 pi G rho h (data/field_operations.h).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Tbgfrm : public QDialog {
  Q_OBJECT
public:
  explicit Tbgfrm(QWidget* parent = nullptr);

  void Button1Click();  // "Apply"

  QLabel* lbl1;        // the formula; Edit1 sits in its gap
  QLineEdit* Edit1;    // density, kg/m^3
  QPushButton* Button1;
};
