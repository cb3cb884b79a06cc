#pragma once
// The "Project information" window `Tprjinf`: ten lines of text about the project (company,
// client, territory, title, dates, coordinates, instruments, operators and two free lines), kept
// in the project file. GUI thread only.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QLineEdit;

class Tprjinf : public QDialog {
  Q_OBJECT
public:
  explicit Tprjinf(QWidget* parent = nullptr);

  // Edit1 .. Edit10.
  std::array<QLineEdit*, 10> Edits;

  // The first ten texts into the edits (missing ones empty).
  void ShowTexts(const std::vector<std::string>& texts);
  // The ten edits back into the first ten texts (the list grows to ten when shorter; the texts
  // after them stay).
  void TakeTexts(std::vector<std::string>& texts) const;
};
