#pragma once
// "Corners" (`Txyzrect`): the four corners in space of a placed picture. As "Set rectangle", the
// caller writes the edits, shows the window modally and, unless Cancelled(), reads the edits back
// with ParseNumber; OK names a field that is no number and stays open.

#include "survey/ui/ok_cancel_dialog.h"

#include <array>

class ColorButton;
class QCheckBox;
class QLabel;
class QLineEdit;

class Txyzrect : public OkCancelDialog {
  Q_OBJECT
public:
  explicit Txyzrect(QWidget* parent = nullptr);

  // X0, Y0, Z0 in Edit1..Edit3, X1, Y1, Z1 in Edit4..Edit6, and so on to X3, Y3, Z3 in Edit10..Edit12.
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12;
  QCheckBox* CheckBox1;            // "Insert topography"
  QCheckBox* CheckBox2;            // "Transparent color"
  ColorButton* dfsColorButton1;    // the transparent colour, white at first

  // The edits in the order above: corner c, coordinate k at [3 c + k].
  std::array<QLineEdit*, 12> Edits() const;

protected:
  std::string Refusal() const override;

private:
  std::array<QLabel*, 12> labels_;  // "  X0" .. "  Z3", in the order of Edits()
};
