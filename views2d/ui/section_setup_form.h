#pragma once
// TSetupfrm, the "Model setup" dialog of a model section: mesh, border, selection and fixed
// colours, the palette ("Color palette"), the magic-wand tolerance, transparency, the four chart
// margins and the colour-bar font. "Apply" writes into the section and redraws it; the dialog
// stays open until "Cancel".

#include <QDialog>

class QSpinBox;
class QPushButton;

namespace pelvanor::views2d {

class TColorButton;
class TTModelSection2d;

class TSetupfrm : public QDialog {
 public:
  explicit TSetupfrm(QWidget* parent = nullptr);

  // Remembers the section and fills the controls from it.
  void LoadFromSection(TTModelSection2d* section);
  // Writes the controls back into the remembered section.
  void SaveToSection();
  // "Apply": SaveToSection, then the palette table, margins and picture of the section anew.
  void abcPicBtn3Click();
  // "Default" (hidden): the section's DefaultSettings (empty: nothing), then LoadFromSection.
  void abcPicBtn1Click();
  // "Palette": the "Color palette" dialog on the section's palette, over its value range.
  void BitBtn1Click();
  // "Font": the colour-bar font.
  void Button1Click();

  TColorButton *MeshButton, *BorderButton, *SelectionButton, *FixedButton;
  QSpinBox *ToleranceEdit, *TransparencyEdit, *LeftEdit, *TopEdit, *RightEdit, *BottomEdit;
  QPushButton *ApplyButton, *DefaultButton, *CancelButton, *PaletteButton, *FontButton;

 private:
  TTModelSection2d* section_ = nullptr;
};

}  // namespace pelvanor::views2d
