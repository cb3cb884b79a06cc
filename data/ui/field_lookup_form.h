#pragma once
// The "Mag data" window `Tmagfrm`: position and year for the incident-field lookup. "Get" asks
// the geomagnetic web calculator on a worker thread (time-outs of the web layer) and, when the
// reply comes, stores what it holds into the observation settings (data/field_lookup.h) and closes
// the window. A calculator that could not be asked is named with the reason and the window stays
// open; it and a position that does not read change nothing.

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

  // "Get": LookUpField, then the window closes once the reply is in; when the calculator could
  // not be asked, that is shown through ShowRefusal (a warning box when empty) and the window
  // stays open.
  void BitBtn1Click();
  // Starts the request; done runs on this thread after the reply has been stored (or at once
  // when no request is sent), with why the calculator gave no reply (FieldLookupFailure), empty
  // when it replied or nothing was asked.
  void LookUpField(std::function<void(const std::string& failure)> done);

  std::function<void(const std::string&)> ShowRefusal;

  QLineEdit* Edit1;    // "Lattitude"
  QLineEdit* Edit2;    // "Longitude"
  QSpinBox* SpinEdit1;  // "Year"
  QPushButton* BitBtn1;

private:
  WebTasks* web_;
};
