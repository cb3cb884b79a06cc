/*
 * Builds the "Model setup" tool window with a "Colors" tab and an "Options" tab, and moves one
 * model section's settings between its controls and the section's Model. LoadFromSection must run
 * first: it stores the section pointer, and every button handler does nothing while that pointer
 * is null. Apply copies the controls into the Model and then calls SetupChanged. Palette and Font
 * act on the section at once, without waiting for Apply. The hidden Default button resets the
 * section from its default settings and reloads the controls.
 */
#include "views2d/ui/section_setup_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "views2d/ui/colour_button.h"
#include "views2d/ui/font_choice.h"
#include "views2d/ui/model_section_widget.h"
#include "views2d/ui/palette_form.h"

namespace pelvanor::views2d {

namespace {

// Spin boxes are created without a parent; adding them to a form layout later gives them their
// owner.
QSpinBox* Spin(int lo, int hi, const char* hint) {
  auto* spin = new QSpinBox;
  spin->setRange(lo, hi);
  spin->setToolTip(hint);
  return spin;
}

TColorButton* ColourButton(const char* hint) {
  auto* button = new TColorButton;
  button->setToolTip(hint);
  return button;
}

}  // namespace

TSetupfrm::TSetupfrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Model setup");
  setWindowFlag(Qt::Tool);
  resize(358, 313);
  MeshButton = ColourButton("Basic mesh color");
  BorderButton = ColourButton("Color of borders between contrast cells. ");
  SelectionButton = ColourButton("Color of selection pattern.");
  FixedButton = ColourButton("Color of fixed pattern (if cell locked).");
  // The "Inverted" entry of the selection button is the value 16777215; LoadFromSection and
  // SaveToSection translate SelectionInverted to and from it.
  SelectionButton->SetSpecialEntry("Inverted", 16777215);
  PaletteButton = new QPushButton("Palette");
  PaletteButton->setToolTip("Colorscale settings");
  auto* colours = new QWidget;
  auto* colourRows = new QFormLayout(colours);
  colourRows->addRow("  Mesh", MeshButton);
  colourRows->addRow("  Body border", BorderButton);
  colourRows->addRow("  Selection", SelectionButton);
  colourRows->addRow("  Fixed", FixedButton);
  colourRows->addRow(PaletteButton);

  // These ranges also limit what LoadFromSection shows, because QSpinBox::setValue clamps: a
  // section Transparency of 95 loads as 80, and Apply would then write 80 back.
  ToleranceEdit = Spin(0, 200, "For magic wand tool defines tolerance threshold of cells which goes to selection. ");
  TransparencyEdit = Spin(0, 80, "Transparency of image in percents");
  LeftEdit = Spin(0, 100, "Left margin of image. Change it if some parts of of image doesn't fit in window.");
  TopEdit = Spin(0, 100, "Top margin of image.Change it if some parts of of image doesn't fit in window.");
  RightEdit = Spin(0, 100, "Right margin of image. Change it if some parts of of image doesn't fit in window.");
  BottomEdit = Spin(0, 100, "Bottom margin of image. Change it if some parts of of image doesn't fit in window.");
  FontButton = new QPushButton("Font");
  FontButton->setToolTip("Colorscale font settings");
  auto* options = new QWidget;
  auto* optionRows = new QFormLayout(options);
  optionRows->addRow("  Selection admissibility, %", ToleranceEdit);
  optionRows->addRow("  Transparency", TransparencyEdit);
  auto* margins = new QGroupBox("Box margins (pixels)");
  auto* marginRows = new QFormLayout(margins);
  marginRows->addRow("  Left margin", LeftEdit);
  marginRows->addRow("  Top margin", TopEdit);
  marginRows->addRow("  Right margin", RightEdit);
  marginRows->addRow("  Bottom margin", BottomEdit);
  optionRows->addRow(margins);
  optionRows->addRow(FontButton);

  auto* pages = new QTabWidget;
  pages->addTab(colours, "Colors");
  pages->addTab(options, "Options");
  ApplyButton = new QPushButton("Apply");
  DefaultButton = new QPushButton("Default");
  // The Default button stays hidden but remains connected to abcPicBtn1Click.
  DefaultButton->setVisible(false);
  CancelButton = new QPushButton("Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ApplyButton);
  buttons->addWidget(DefaultButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(buttons);

  connect(ApplyButton, &QPushButton::clicked, this, &TSetupfrm::abcPicBtn3Click);
  connect(DefaultButton, &QPushButton::clicked, this, &TSetupfrm::abcPicBtn1Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(PaletteButton, &QPushButton::clicked, this, &TSetupfrm::BitBtn1Click);
  connect(FontButton, &QPushButton::clicked, this, &TSetupfrm::Button1Click);
}

void TSetupfrm::LoadFromSection(TTModelSection2d* section) {
  section_ = section;
  const SectionModel& m = section->Model;
  TransparencyEdit->setValue(m.Transparency);
  LeftEdit->setValue(m.MarginLeft);
  TopEdit->setValue(m.MarginTop);
  RightEdit->setValue(m.MarginRight);
  BottomEdit->setValue(m.MarginBottom);
  MeshButton->SetColor(m.MeshColor);
  BorderButton->SetColor(m.BorderColor);
  FixedButton->SetColor(m.FixedColor);
  // An inverted selection is shown as the button's Inverted entry rather than as the stored
  // SelectionColor.
  SelectionButton->SetColor(m.SelectionInverted ? 16777215 : m.SelectionColor);
  ToleranceEdit->setValue(m.WandTolerance);
}

void TSetupfrm::SaveToSection() {
  if (!section_) return;
  SectionModel& m = section_->Model;
  m.Transparency = TransparencyEdit->value();
  m.MarginLeft = LeftEdit->value();
  m.MarginTop = TopEdit->value();
  m.MarginRight = RightEdit->value();
  m.MarginBottom = BottomEdit->value();
  m.MeshColor = MeshButton->Color();
  m.BorderColor = BorderButton->Color();
  // Any colour equal to 16777215 reads back as inverted, and SelectionColor receives that value
  // too.
  m.SelectionInverted = SelectionButton->Color() == 16777215;
  m.SelectionColor = SelectionButton->Color();
  m.FixedColor = FixedButton->Color();
  m.WandTolerance = ToleranceEdit->value();
}

void TSetupfrm::abcPicBtn3Click() {
  SaveToSection();
  // SetupChanged is called only after all fields are written, so the section redraws from the
  // complete new settings.
  if (section_) section_->SetupChanged();
}

void TSetupfrm::abcPicBtn1Click() {
  if (!section_) return;
  // The section is reset from its stored text first and the controls are reloaded from it
  // afterwards, so the dialog shows the defaults that already took effect without Apply.
  section_->SettingsFromText(section_->DefaultSettings);
  LoadFromSection(section_);
}

void TSetupfrm::BitBtn1Click() {
  if (!section_) return;
  SectionModel& m = section_->Model;
  Tgradfrmsetup dialog(this);
  // The palette dialog edits m.Palette through the pointer, so its changes land in the section.
  // SetupChanged then runs whatever exec returns, including after a cancelled dialog.
  dialog.SetValueAxis(m.ColorMin, m.ColorMax, m.ColorMode == kLogScale);
  dialog.Palette = &m.Palette;
  dialog.ShowPalette();
  dialog.exec();
  section_->SetupChanged();
}

void TSetupfrm::Button1Click() {
  if (!section_) return;
  // The section repaints only when ChooseChartFont reports a choice. The font is held by the
  // section itself, not by the Model that Apply writes.
  if (ChooseChartFont(this, section_->ColorBarFont)) section_->Repaint();
}

}  // namespace pelvanor::views2d
