/*
 * A buttonless tool dialog for the extra layered term. Layeredterm1Click fills it from the
 * settings, runs it modally and stores its values whatever way it closed.
 */
#include "app/ui/layered_term_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

Thrzsm::Thrzsm(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("hrzsm");
  setWindowTitle("Extra layered term ");
  auto* form = new QFormLayout(this);
  CheckBox1 = new QCheckBox("  Enable");
  CheckBox1->setObjectName("CheckBox1");
  form->addRow(CheckBox1);
  Edit6 = new QLineEdit;
  Edit6->setObjectName("Edit6");
  form->addRow("  Pushing factor", Edit6);
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  // The spin boxes clamp values outside their ranges, 0 to 5 layers off and a window of 1 to 5.
  SpinEdit1->setRange(0, 5);
  form->addRow("  Num top layers off", SpinEdit1);
  SpinEdit2 = new QSpinBox;
  SpinEdit2->setObjectName("SpinEdit2");
  SpinEdit2->setRange(1, 5);
  form->addRow("  Window size", SpinEdit2);
}

void Thrzsm::Show(const LayeredTermView& v) {
  CheckBox1->setChecked(v.Enable);
  Edit6->setText(QString::fromStdString(v.Pushing));
  SpinEdit1->setValue(v.OffLayers);
  SpinEdit2->setValue(v.Window);
}

LayeredTermView Thrzsm::View() const {
  return {CheckBox1->isChecked(), Edit6->text().toStdString(), SpinEdit1->value(), SpinEdit2->value()};
}

// exec's result is ignored: the dialog has no buttons, so closing it is the only way out and its
// values are always applied.
void Layeredterm1Click(Thrzsm& dialog, InversionSettings& settings) {
  dialog.Show(ShowLayeredTerm(settings));
  dialog.exec();
  ApplyLayeredTerm(dialog.View(), settings);
}
