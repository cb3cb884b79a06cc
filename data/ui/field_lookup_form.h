#pragma once
// The "Mag data" window `Tmagfrm`: position and year for the incident-field lookup. "Get" asks
// the geomagnetic web calculator on a worker thread (time-outs of the web layer) and, when the
// reply comes, stores what it holds into the observation settings (data/field_lookup.h) and closes
// the window; a failed request or a position that does not read changes nothing.

#include <QDialog>
#include <functional>
#include <string>

#include "numerics/arrays.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class WebTasks;

class Tmagfrm : public QDialog {
  Q_OBJECT
public:
  explicit Tmagfrm(QWidget* parent = nullptr);

  // The calculator's address (scheme and host) and access key ([magfield] host and key of the
  // settings file).
  std::string Host;
  std::string Key;
  // Where the values go; must be set before "Get".
  pelvanor::arofdoubleM* Settings = nullptr;
  // Time-out of the whole request.
  long TimeoutMs = 20000;

  // "Get": LookUpField, then the window closes (once the reply is in).
  void BitBtn1Click();
  // Starts the request; done runs on this thread after the reply has been stored (or at once
  // when no request is sent).
  void LookUpField(std::function<void()> done);

  QLineEdit* Edit1;    // "Lattitude"
  QLineEdit* Edit2;    // "Longitude"
  QSpinBox* SpinEdit1;  // "Year"
  QPushButton* BitBtn1;

private:
  WebTasks* web_;
};
