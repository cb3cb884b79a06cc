/*
 * Builds the "Synthetic survey" dialog from spin boxes, line edits and two check boxes. Options
 * reads them into SyntheticSurveyOptions, and "Apply" lets SyntheticSurveyRefusal judge those
 * options. AcceptUnlessRefused closes the dialog with OK when the refusal is empty, and otherwise
 * shows it through ShowRefusal and keeps the dialog open. The distances are passed as text, so the
 * refusal can name a field that holds no number.
 */
#include "data/ui/synthetic_survey_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/widgets/apply_by_button.h"
#include "platform/widgets/refused_apply.h"

namespace {

QSpinBox* NewSpin(const char* name, int lo, int hi, int value) {
  auto* spin = new QSpinBox;
  spin->setObjectName(name);
  spin->setRange(lo, hi);
  spin->setValue(value);
  return spin;
}

QLineEdit* NewEdit(const char* name, const char* text) {
  auto* edit = new QLineEdit(text);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* NewCheck(const char* name, const char* caption) {
  auto* check = new QCheckBox(caption);
  check->setObjectName(name);
  // Both fields start ticked, so a default "Apply" makes gravity and magnetic values.
  check->setChecked(true);
  return check;
}

}  // namespace

Tssurv::Tssurv(QWidget* parent) : QDialog(parent) {
  setObjectName("ssurv");
  setWindowTitle("Synthetic survey");
  auto* form = new QFormLayout(this);
  // Between 3 and 101 lines, 10 by default.
  SpinEdit2 = NewSpin("SpinEdit2", 3, 101, 10);
  Edit3 = NewEdit("Edit3", "10");
  Edit1 = NewEdit("Edit1", "0");
  Edit2 = NewEdit("Edit2", "300");
  // Between 3 and 5000 points, 50 by default.
  SpinEdit1 = NewSpin("SpinEdit1", 3, 5000, 50);
  CheckBox2 = NewCheck("CheckBox2", "   Gravity");
  CheckBox1 = NewCheck("CheckBox1", "   Magnetic");
  abcPicBtn1 = new QPushButton("Apply");
  abcPicBtn1->setObjectName("abcPicBtn1");
  form->addRow(" Lines number", SpinEdit2);
  form->addRow(" Line's step, m", Edit3);
  form->addRow(" Line's minimum, m", Edit1);
  form->addRow(" Line's maximum, m", Edit2);
  form->addRow(" Points number", SpinEdit1);
  form->addRow(CheckBox2);
  form->addRow(CheckBox1);
  form->addRow(abcPicBtn1);
  connect(abcPicBtn1, &QPushButton::clicked, this, &Tssurv::abcPicBtn1Click);
  ApplyByButtonOnly(*this);  // "Apply" replaces the project's data: Enter in a field does not
}

pelvanor::data::SyntheticSurveyOptions Tssurv::Options() const {
  pelvanor::data::SyntheticSurveyOptions o;
  o.Lines = SpinEdit2->value();
  // Step, minimum and maximum stay text, and reading them and checking their range is left to
  // SyntheticSurveyRefusal; a step of "ten" gets the step field's refusal.
  o.Step = Edit3->text().toStdString();
  o.Minimum = Edit1->text().toStdString();
  o.Maximum = Edit2->text().toStdString();
  o.Points = SpinEdit1->value();
  o.Gravity = CheckBox2->isChecked();
  o.Magnetic = CheckBox1->isChecked();
  return o;
}

void Tssurv::abcPicBtn1Click() {
  // With step 10, minimum 400 and maximum 300, the refusal names "Line's maximum, m" (must be
  // above 400) and the dialog stays open with result Rejected.
  AcceptUnlessRefused(*this, pelvanor::data::SyntheticSurveyRefusal(Options()), ShowRefusal);
}
