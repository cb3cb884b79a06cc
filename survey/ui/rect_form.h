#pragma once
// "Set rectangle" (`Trectfrm`): two opposite corners of a rectangle in a plane. The caller writes
// the edits, shows the window modally and reads the edits back with ParseNumber; there is no OK or
// Cancel, so whatever the fields hold when the window closes is taken. Enter does not close it.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class Trectfrm : public QDialog {
  Q_OBJECT
public:
  explicit Trectfrm(QWidget* parent = nullptr);

  QLabel* abcSuperLabel7;  // "  Left"
  QLabel* abcSuperLabel8;  // "  Top"
  QLabel* abcSuperLabel9;  // "  Right"
  QLabel* abcSuperLabel1;  // "  Bottom"
  QLineEdit* Edit1;        // x of the first corner
  QLineEdit* Edit2;        // y (or z) of the first corner
  QLineEdit* Edit3;        // x of the second corner
  QLineEdit* Edit4;        // y (or z) of the second corner
  QLabel* abcSuperLabel2;  // "  Insert topography"
  QCheckBox* CheckBox2;    // insert topography, read by the section picture loader
  QCheckBox* CheckBox1;    // "Transparent white", not shown

protected:
  void keyPressEvent(QKeyEvent* event) override;
};
