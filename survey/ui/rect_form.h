#pragma once
// "Set rectangle" (`Trectfrm`): two opposite corners of a rectangle in a plane. The caller writes
// the edits, shows the window modally and, unless Cancelled(), reads the edits back with
// ParseNumber. OK (or Enter) takes the fields once each is a number (and, for a picture, Right lies
// above Left); otherwise the field is named and the window stays open. Cancel, Escape or the title
// bar's close leave the caller's state as it was.

#include "survey/ui/ok_cancel_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class Trectfrm : public OkCancelDialog {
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
  // The rectangle places a picture: OK refuses a Right not above Left, which would mirror it.
  bool PlacesPicture = false;

protected:
  std::string Refusal() const override;
};
