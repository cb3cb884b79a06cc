/*
 * Builds the "Observation settings" dialog in code: a magnetic and a gravity group box of
 * captioned edits, check boxes and data-type combos, with Apply and Cancel below. The dialog never
 * interprets its values: View copies every control into an ObsSettingsView of raw texts, flags and
 * combo indexes, and Show writes such a view back, so all parsing and rules stay in the data
 * layer. LoadSettings lets that layer fill the settings vector and then shows the result, while
 * Apply accepts only when ObsSettingsRefusal lets it through. The DC-shift search, the
 * confirmation question and the refusal display are callbacks that can be replaced.
 */
#include "app/ui/observation_settings_form.h"

#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Appends a captioned row; because the layout is installed on a group box, the new edit is
// reparented to that box, which then owns it.
QLineEdit* AddEdit(QFormLayout* form, const char* name, const char* caption, const char* hint) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setToolTip(hint);
  form->addRow(caption, edit);
  return edit;
}

// The caption sits on the check box itself, so the row has no separate label and spans both
// columns of the form.
QCheckBox* AddCheck(QFormLayout* form, const char* name, const char* caption, const char* hint) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setToolTip(hint);
  form->addRow(box);
  return box;
}

// Shared by both "Constant level" boxes.
const char* const kConstantLevelHint =
    "Check this option ON if measurements has  constant level (for example, airborne survey at a fixed altitude).";

}  // namespace

// Every control pointer is assigned here, and LoadSettings, View and Show dereference them all
// without null checks.
TFMsetup::TFMsetup(QWidget* parent) : QDialog(parent) {
  setObjectName("FMsetup");
  setWindowTitle("Observation settings");
  auto* layout = new QVBoxLayout(this);

  MagneticGroup = new QGroupBox("Magnetic survey");
  auto* mag = new QFormLayout(MagneticGroup);
  CheckBox3 = AddCheck(mag, "CheckBox3", "Magnetic field in the project", "");
  // Display only: LoadSettings checks it from parameterEnabled, and the user cannot change it.
  CheckBox3->setEnabled(false);
  Edit1 = AddEdit(mag, "Edit1", " Incident field, nT", "Ambient magnetic field intensity, nanoT.");
  CheckBox5 = AddCheck(mag, "CheckBox5", "Add incident field", "Adds incident field value to calculated data");
  Edit5 = AddEdit(mag, "Edit5", " Inclination, deg", "Inclination,degrees,downward from horizontal.");
  Edit6 = AddEdit(mag, "Edit6", " Declination, deg", "Declination,degrees,clockwise from north.");
  Edit7 = AddEdit(mag, "Edit7", "  Azimuth Y, deg", "");
  CheckBox1 = AddCheck(mag, "CheckBox1", "Constant level", kConstantLevelHint);
  Edit8 = AddEdit(mag, "Edit8", "        Magnetometer elev, m", "Height of observation point.");
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName("ComboBox1");
  // The item order defines the index that View stores as MagDataType: 0 is "T" and 4 is "Tz".
  ComboBox1->addItems({"T", "GrZ", "Tx", "Ty", "Tz"});
  mag->addRow("  Data type", ComboBox1);
  Edit3 = AddEdit(mag, "Edit3", "  Gradient base,m", "Distance between sensors(in gradient measurements).");
  SpeedButton1 = new QToolButton;
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("www");
  SpeedButton1->setToolTip("Takes  actual  magnetic parameters  from website\nif data coordinates in UTM system.");
  SpeedButton1->setEnabled(false);  // the incident-field lookup is wired by the data subsystem
  mag->addRow(SpeedButton1);

  GravityGroup = new QGroupBox("Gravity survey");
  auto* grav = new QFormLayout(GravityGroup);
  CheckBox4 = AddCheck(grav, "CheckBox4", "Gravity field in the project", "");
  CheckBox4->setEnabled(false);
  Edit2 = AddEdit(grav, "Edit2", "        Gravimeter elev, m", "Height of observation point");
  CheckBox2 = AddCheck(grav, "CheckBox2", "Constant level", kConstantLevelHint);
  ComboBox2 = new QComboBox;
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems({"Gz", "Grz"});
  grav->addRow("  Data type", ComboBox2);
  Edit4 = AddEdit(grav, "Edit4", "  Gradient base,m", "");
  Edit9 = AddEdit(grav, "Edit9", "  DC shift, mG", "Constant added to calculated gravity values.");
  CheckBox6 = AddCheck(grav, "CheckBox6", "Invert", "Invert");
  SpeedButton2 = new QToolButton;
  SpeedButton2->setObjectName("SpeedButton2");
  SpeedButton2->setText("...");
  SpeedButton2->setToolTip("Find from background density");
  // Stays clickable only if FindDcShift was already set when LoadSettings ran.
  grav->addRow(SpeedButton2);

  auto* groups = new QHBoxLayout;
  groups->addWidget(MagneticGroup);
  groups->addWidget(GravityGroup);
  layout->addLayout(groups);
  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton("Apply");
  apply->setObjectName("abcPicBtn3");
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("abcPicBtn1");
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Apply and Cancel are the only ways this form closes itself; nothing is stored on either path,
  // since storing is ApplySettings' job.
  connect(apply, &QPushButton::clicked, this, &TFMsetup::abcPicBtn3Click);
  connect(cancel, &QPushButton::clicked, this, &TFMsetup::abcPicBtn1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFMsetup::SpeedButton2Click);
}

// The data layer first completes the settings, then the groups are enabled, and finally Show
// overwrites every control with the values derived from those settings. A disabled group still
// receives its values, but they cannot be edited.
void TFMsetup::LoadSettings(pelvanor::arofdoubleM& settings, const pelvanor::data::tdata& magneticPoints,
                            std::array<bool, 2> parameterEnabled) {
  pelvanor::data::LoadObsSettings(settings, magneticPoints);
  CheckBox3->setChecked(parameterEnabled[0]);
  CheckBox4->setChecked(parameterEnabled[1]);
  MagneticGroup->setEnabled(parameterEnabled[0]);
  GravityGroup->setEnabled(parameterEnabled[1]);
  // FindDcShift is read only at this point, so it must be assigned before LoadSettings; assigning
  // it later leaves the button disabled until the next load.
  SpeedButton2->setEnabled(static_cast<bool>(FindDcShift));
  Show(pelvanor::data::ShowObsSettings(settings));
}

bool TFMsetup::ApplySettings(pelvanor::arofdoubleM& settings, pelvanor::data::ObsPointSets& points) {
  // Uses the injected Confirm when it is set; otherwise a Yes/No box parented to this dialog,
  // where only Yes counts as agreement.
  pelvanor::data::ConfirmQuestion confirm = Confirm;
  if (!confirm)
    confirm = [this](const std::string& question) {
      return pelvanor::AskPlainQuestion(this, "", QString::fromStdString(question),
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
  // Reads the controls as they are at call time; the returned flag comes straight from
  // ApplyObsSettings.
  return pelvanor::data::ApplyObsSettings(View(), settings, points, confirm);
}

pelvanor::data::ObsSettingsView TFMsetup::View() const {
  pelvanor::data::ObsSettingsView v;
  // The texts are passed on unparsed; an empty or malformed edit is the data layer's concern.
  v.IncidentField = Edit1->text().toStdString();
  v.Inclination = Edit5->text().toStdString();
  v.Declination = Edit6->text().toStdString();
  v.AzimuthY = Edit7->text().toStdString();
  v.MagnetometerElevation = Edit8->text().toStdString();
  v.MagGradientBase = Edit3->text().toStdString();
  v.GravimeterElevation = Edit2->text().toStdString();
  v.GravGradientBase = Edit4->text().toStdString();
  v.DcShift = Edit9->text().toStdString();
  v.AddIncidentField = CheckBox5->isChecked();
  v.MagConstantLevel = CheckBox1->isChecked();
  v.GravConstantLevel = CheckBox2->isChecked();
  v.InvertTicked = CheckBox6->isChecked();
  v.MagDataType = ComboBox1->currentIndex();
  v.GravDataType = ComboBox2->currentIndex();
  return v;
}

void TFMsetup::Show(const pelvanor::data::ObsSettingsView& v) {
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  Edit1->setText(text(v.IncidentField));
  Edit5->setText(text(v.Inclination));
  Edit6->setText(text(v.Declination));
  Edit7->setText(text(v.AzimuthY));
  Edit8->setText(text(v.MagnetometerElevation));
  Edit3->setText(text(v.MagGradientBase));
  Edit2->setText(text(v.GravimeterElevation));
  Edit4->setText(text(v.GravGradientBase));
  Edit9->setText(text(v.DcShift));
  CheckBox5->setChecked(v.AddIncidentField);
  CheckBox1->setChecked(v.MagConstantLevel);
  CheckBox2->setChecked(v.GravConstantLevel);
  CheckBox6->setChecked(v.InvertTicked);
  // An index outside the list, such as -1 or 5 for the five magnetic types, selects the first item
  // instead of being handed to the combo.
  ComboBox1->setCurrentIndex(v.MagDataType >= 0 && v.MagDataType < ComboBox1->count() ? v.MagDataType : 0);
  ComboBox2->setCurrentIndex(v.GravDataType >= 0 && v.GravDataType < ComboBox2->count() ? v.GravDataType : 0);
}

void TFMsetup::abcPicBtn3Click() {
  // The groups' enabled state, set in LoadSettings from the fields the project holds, tells the
  // refusal check which groups to validate.
  const std::array<bool, 2> groupsShown{MagneticGroup->isEnabled(), GravityGroup->isEnabled()};
  AcceptUnlessRefused(*this, pelvanor::data::ObsSettingsRefusal(View(), groupsShown), ShowRefusal);
}

// Rejecting leaves the settings vector untouched.
void TFMsetup::abcPicBtn1Click() { reject(); }

void TFMsetup::SpeedButton2Click() {
  // Does nothing when no search is set, though the button is disabled in that case anyway.
  if (FindDcShift) FindDcShift();
}
