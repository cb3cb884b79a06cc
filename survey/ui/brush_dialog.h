#pragma once
// The brush dialog of lithology layers: the 8 brush styles and the 120 gallery pictures as
// swatches (patterns 0 to 127), and the colour. GUI thread only.

#include <QColor>
#include <QDialog>

class ColorButton;
class QListWidget;

namespace pelvanor::survey {

class BrushDialog : public QDialog {
 public:
  BrushDialog(int pattern, QColor colour, QWidget* parent = nullptr);
  int Pattern() const;
  QColor Colour() const;
  QListWidget* Patterns = nullptr;
  ColorButton* ColourButton = nullptr;
};

// Shows the dialog on pattern and colour (TColor); true with both replaced when confirmed.
bool EditBrush(QWidget* parent, int& pattern, int& colour);

}  // namespace pelvanor::survey
