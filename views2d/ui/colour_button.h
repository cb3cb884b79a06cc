#pragma once
// A colour button: its face shows the colour; its menu offers 4 x 5 fixed colours and "&Other"
// (the colour dialog), or, with a special entry, one named colour in place of "&Other".

#include <QString>
#include <QToolButton>
#include <functional>

#include "numerics/palettes.h"

namespace pelvanor::views2d {

class TColorButton : public QToolButton {
 public:
  explicit TColorButton(QWidget* parent = nullptr);

  TColor Color() const { return colour_; }
  void SetColor(TColor colour);
  // Replaces "&Other" by an entry caption that stands for colour (the selection's "Inverted").
  void SetSpecialEntry(const QString& caption, TColor colour);
  // The 20 fixed colours, row by row.
  static const TColor Presets[20];

 private:
  void ChooseOther();
  TColor colour_ = 0;
  QAction* other_ = nullptr;
  bool special_ = false;
  TColor specialColour_ = 0;
};

}  // namespace pelvanor::views2d
