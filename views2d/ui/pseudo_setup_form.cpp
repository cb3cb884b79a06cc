/*
 * Modal dialog that edits a TPseudoSection2d's margins, level count, isolines, user limits and
 * colour-level table. LoadFromSection must be called first: it stores the section and fills the
 * widgets, and without it Apply, Font and Settings do nothing. Apply checks the inputs with
 * Refusal, writes them into the section and its Map, rebuilds, and reloads the widgets. Settings
 * and Font change the section immediately, so Cancel only closes the dialog and keeps those
 * changes.
 */
#include "views2d/ui/pseudo_setup_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/refused_apply.h"
#include "views2d/contour_settings.h"
#include "views2d/ui/contour_levels_form.h"
#include "views2d/ui/font_choice.h"
#include "views2d/ui/pseudo_section_2d.h"

namespace pelvanor::views2d {

namespace {

QSpinBox* Spin(QWidget* parent, int lo, int hi, const QString& hint) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(lo, hi);
  spin->setToolTip(hint);
  return spin;
}

// A missing value is formatted as it is, not scaled. Example: 0.002 with factor 1000 shows "2".
QString Limit(double value, double factor) {
  return QString::fromStdString(FormatNumber(IsMissing(value) ? value : value * factor, 0, 1));
}

}  // namespace

TPseudosetupForm::TPseudosetupForm(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Contour-section setup");
  resize(431, 406);
  auto* layout = new QVBoxLayout(this);
  auto* margins = new QGroupBox("Box margins (pixels)", this);
  auto* marginForm = new QFormLayout(margins);
  const auto hint = [](const char* side) {
    return QString("%1 margin of image. Change it if some parts of of image doesn't fit in window.").arg(side);
  };
  PSLeftval = Spin(margins, 0, 100, hint("Left"));
  PStopval = Spin(margins, 0, 100, hint("Top"));
  PSRightval = Spin(margins, 0, 100, hint("Right"));
  PSBottomval = Spin(margins, 0, 100, hint("Bottom"));
  marginForm->addRow("  Left margin", PSLeftval);
  marginForm->addRow("  Top margin", PStopval);
  marginForm->addRow("  Right margin", PSRightval);
  marginForm->addRow("  Bottom margin", PSBottomval);
  layout->addWidget(margins);

  auto* scale = new QGroupBox("ColorScale ", this);
  auto* scaleForm = new QFormLayout(scale);
  PSLevNum = Spin(scale, kMinLevelCount, kMaxLevelCount, "Number of contours");
  PSLinesVisible = new QCheckBox(scale);
  PSLinesVisible->setToolTip("This turns on or off the contour ");
  CheckBox2 = new QCheckBox(scale);
  CheckBox2->setToolTip("This turns on or off the labels\r\non  isolines.");
  BitBtn1 = new QPushButton("Settings", scale);
  BitBtn1->setToolTip("Colorscale settings");
  CheckBox1 = new QCheckBox("Fixed", scale);
  CheckBox1->setToolTip("Lock colorscale graphic settings");
  scaleForm->addRow("  Num levels", PSLevNum);
  scaleForm->addRow("  Isolines", PSLinesVisible);
  scaleForm->addRow("  Labels", CheckBox2);
  scaleForm->addRow(BitBtn1, CheckBox1);
  layout->addWidget(scale);

  auto* limits = new QGroupBox("User data limits", this);
  auto* limitForm = new QFormLayout(limits);
  PSuseExternal = new QCheckBox(limits);
  PSuseExternal->setToolTip("Check it ON if minimum and maximum will be user defined");
  PSExtMin = new QLineEdit(limits);
  PSExtMin->setToolTip("Sets minimal isoline value ");
  PSExtMax = new QLineEdit(limits);
  PSExtMax->setToolTip("Sets maximal isoline value ");
  limitForm->addRow(PSuseExternal);
  limitForm->addRow("  Minimum", PSExtMin);
  limitForm->addRow("  Maximum", PSExtMax);
  layout->addWidget(limits);

  auto* buttons = new QHBoxLayout;
  abcPicBtn3 = new QPushButton("Apply", this);
  abcPicBtn4 = new QPushButton("Cancel", this);
  Button1 = new QPushButton("Font", this);
  Button1->setToolTip("Colorscale font settings");
  buttons->addWidget(abcPicBtn3);
  buttons->addWidget(abcPicBtn4);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  // Apply does not become the default button when it takes focus.
  abcPicBtn3->setAutoDefault(false);

  // The level editor runs modally by default; the member can be replaced to show it another way.
  ShowLevelsEditor = [](Tcontsetfrm& editor) { editor.exec(); };
  connect(abcPicBtn3, &QPushButton::clicked, this, &TPseudosetupForm::abcPicBtn3Click);
  connect(abcPicBtn4, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, &TPseudosetupForm::Button1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TPseudosetupForm::BitBtn1Click);
  connect(PSuseExternal, &QCheckBox::clicked, this, &TPseudosetupForm::PSuseExternalClick);
  connect(PSLinesVisible, &QCheckBox::clicked, this, &TPseudosetupForm::PSLinesVisibleClick);
}

// Limits are shown in display units (value times ValueFactor). The two click handlers run at the
// end so the enabled states match the loaded check boxes.
void TPseudosetupForm::LoadFromSection(TPseudoSection2d& section) {
  section_ = &section;
  const ContourMap& m = section.Map;
  PSLeftval->setValue(section.MarginLeft);
  PStopval->setValue(section.MarginTop);
  PSRightval->setValue(section.MarginRight);
  PSBottomval->setValue(section.MarginBottom);
  PSLevNum->setValue(m.LevelCount);
  PSLinesVisible->setChecked(m.IsolinesVisible);
  PSuseExternal->setChecked(m.UseUserLimits);
  PSExtMin->setText(Limit(m.UserMin, m.ValueFactor));
  PSExtMax->setText(Limit(m.UserMax, m.ValueFactor));
  CheckBox1->setChecked(m.FixedLevels);
  CheckBox2->setChecked(m.IsolineLabels);
  PSuseExternalClick();
  PSLinesVisibleClick();
}

void TPseudosetupForm::PSuseExternalClick() {
  PSExtMin->setEnabled(PSuseExternal->isChecked());
  PSExtMax->setEnabled(PSuseExternal->isChecked());
}

void TPseudosetupForm::PSLinesVisibleClick() { CheckBox2->setEnabled(PSLinesVisible->isChecked()); }

// Margins go to both the section and its Map. After the fields are written, the map is rebuilt,
// its levels updated and the view told of the change.
void TPseudosetupForm::ApplyToSection() {
  if (!section_) return;
  TPseudoSection2d& s = *section_;
  ContourMap& m = s.Map;
  s.MarginLeft = m.MarginLeft = PSLeftval->value();
  s.MarginTop = m.MarginTop = PStopval->value();
  s.MarginRight = m.MarginRight = PSRightval->value();
  s.MarginBottom = m.MarginBottom = PSBottomval->value();
  m.LevelCount = PSLevNum->value();
  m.IsolinesVisible = PSLinesVisible->isChecked();
  m.UseUserLimits = PSuseExternal->isChecked();
  // Text that does not read (or is empty) means no limit.
  const auto limit = [&](const QLineEdit* edit) {
    const double v = ParseNumber(edit->text().toStdString());
    // Texts are turned back from display units. Example: "2" with factor 1000 stores 0.002. A zero
    // factor also gives no limit.
    return IsMissing(v) || m.ValueFactor == 0 ? MissingValue : v / m.ValueFactor;
  };
  m.UserMin = limit(PSExtMin);
  m.UserMax = limit(PSExtMax);
  m.FixedLevels = CheckBox1->isChecked();
  m.IsolineLabels = CheckBox2->isChecked();
  s.Rebuild(false);
  s.UpdateLevels();
  s.ViewChanged();
}

// Returns the first refusal found, or empty when user limits are off. Minimum and Maximum are
// checked as numbers first. A log-scale map then checks Minimum against a lower bound of 0, and a
// Maximum is checked against the Minimum as its lower bound.
std::string TPseudosetupForm::Refusal() const {
  if (!PSuseExternal->isChecked()) return {};
  const auto given = [](const QLineEdit* edit) {
    const QString shown = edit->text().trimmed();
    return !shown.isEmpty() && shown != "*";  // "" and "*" mean no limit
  };
  const std::string min = PSExtMin->text().toStdString(), max = PSExtMax->text().toStdString();
  const bool hasMin = given(PSExtMin), hasMax = given(PSExtMax);
  std::string refusal;
  if (hasMin) refusal = FieldRefusal({"Minimum", min});
  if (refusal.empty() && hasMax) refusal = FieldRefusal({"Maximum", max});
  // Limits the map cannot use would give way to the data limits without a word.
  if (refusal.empty() && hasMin && section_ && section_->Map.LogScale)
    refusal = FieldRefusal({"Minimum", min, 0, HUGE_VAL, "0", {}, true});
  if (refusal.empty() && hasMin && hasMax) refusal = FieldRefusal({"Maximum", max, ParseNumber(min), HUGE_VAL, min, {}, true});
  return refusal;
}

void TPseudosetupForm::abcPicBtn3Click() {
  // A refused input is shown and nothing is applied.
  if (ShowIfRefused(*this, Refusal(), ShowRefusal)) return;
  ApplyToSection();
  if (!section_) return;
  // The widgets are reloaded so they show the values the map now holds.
  LoadFromSection(*section_);
  section_->UpdateLevels();
  section_->ViewChanged();
  section_->Repaint();
}

void TPseudosetupForm::Button1Click() {
  if (!section_) return;
  if (ChooseChartFont(this, section_->ColorBarFont)) section_->Repaint();
}

// If the level spin differs from the current level count, levels are regenerated first so the
// editor opens with that many. Opening the editor turns on user limits and fixed levels in the map
// at once. Visibility flags are reset to all visible when their count no longer matches the
// levels.
void TPseudosetupForm::BitBtn1Click() {
  if (!section_) return;
  ContourMap& m = section_->Map;
  if (PSLevNum->value() != static_cast<int>(m.Levels.size())) {
    m.LevelCount = PSLevNum->value();
    section_->UpdateLevels();
  }
  m.UseUserLimits = m.FixedLevels = true;
  CheckBox1->setChecked(true);
  if (m.LineVisible.size() != m.Levels.size()) m.LineVisible.assign(m.Levels.size(), true);
  Tcontsetfrm editor(this);
  editor.ValueFactor = m.ValueFactor;
  editor.Table = {static_cast<int>(m.Levels.size()), m.Levels, m.FillColors, m.LineColors, m.LineVisible,
                  &m.LinePalette, &m.FillPalette};
  editor.UserEdited = false;
  editor.FillGrid();
  ShowLevelsEditor(editor);
  // After an edit, the limit boxes show the first and last levels in display units, and user
  // limits are switched on.
  if (editor.UserEdited && !editor.Table.Levels.empty()) {
    PSuseExternal->setChecked(true);
    PSuseExternalClick();
    PSExtMin->setText(QString::fromStdString(FormatNumber(editor.Table.Levels.front() * m.ValueFactor, 0, 1)));
    PSExtMax->setText(QString::fromStdString(FormatNumber(editor.Table.Levels.back() * m.ValueFactor, 0, 1)));
  }
  // The editor's arrays come back however it was closed.
  m.Levels = editor.Table.Levels;
  m.LevelCount = static_cast<int>(m.Levels.size());
  m.FillColors = editor.Table.FillColors;
  m.LineColors = editor.Table.LineColors;
  m.LineVisible = editor.Table.LineVisible;
  PSLevNum->setValue(m.LevelCount);
  section_->ViewChanged();
}

}  // namespace pelvanor::views2d
