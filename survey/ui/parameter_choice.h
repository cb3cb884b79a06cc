#pragma once
// The "Parameters" window of the layered-model reader: a drop-down list of the parameters a file
// offers, the first preselected. GUI thread only.

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace pelvanor::survey {

class ParameterChoice : public QDialog {
 public:
  ParameterChoice(const QStringList& names, QWidget* parent = nullptr);
  QComboBox* List = nullptr;
};

// Shows the window modally; the index of the entry selected when it closes.
int ChooseParameter(const QStringList& names, QWidget* parent = nullptr);

}  // namespace pelvanor::survey
