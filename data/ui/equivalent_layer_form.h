#pragma once
// The depth dialog of the equivalent layer `Teqldia` ("Set equivalent layer"): the layer depth
// in metres, "Ok" fits at that depth, "Auto" searches from it, "Cancel" stops the command.

#include <QDialog>

class QLineEdit;
class QPushButton;

class Teqldia : public QDialog {
  Q_OBJECT
public:
  // The result codes: Accepted for "Ok", Auto for "Auto", Rejected for "Cancel" or a close.
  static constexpr int Auto = 2;

  explicit Teqldia(QWidget* parent = nullptr);

  QLineEdit* Edit1;
  QPushButton* Button1;  // "Ok"
  QPushButton* Button2;  // "Auto"
  QPushButton* Button3;  // "Cancel"
};
