#pragma once
// The "Picture settings" window `Tprntset` of the 3D view's "Output settings": the scales, the
// resolution and the font increase of saved pictures, and whether their sizes stay as they are.
// A tool window; "Ok" closes it. GUI thread only.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class Tprntset : public QDialog {
  Q_OBJECT
public:
  explicit Tprntset(QWidget* parent = nullptr);

  QLineEdit* Edit1;     // "Vertical scale           1:", meters per cm of image
  QLineEdit* Edit2;     // "Horizontal scale       1:"
  QLineEdit* Edit3;     // "Print resolution", DPI
  QSpinBox* SpinEdit1;  // "Font size                  +"
  QCheckBox* CheckBox1;  // "Automatic"
  QPushButton* BitBtn1;  // "Ok"

  void BitBtn1Click();
};
