/*
 * Lays out "Set rectangle" on a grid: Left and Top on the first row, Right and Bottom on the
 * second, the topography row on the third and the inherited OK/Cancel box on the last. Refusal is
 * what OkCancelDialog consults on OK. It names the first field that is not a number. When
 * PlacesPicture is set, it also checks Right against Left.
 */
#include "survey/ui/rect_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "survey/ui/framed_label.h"

namespace {

QLineEdit* NewEdit(const QString& name) {
  auto* edit = new QLineEdit("0");
  edit->setObjectName(name);
  return edit;
}

}  // namespace

Trectfrm::Trectfrm(QWidget* parent) : OkCancelDialog(parent) {
  setObjectName("rectfrm");
  setWindowTitle("Set rectangle");
  // Shown as a tool window with a size grip.
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  auto* grid = new QGridLayout(this);
  abcSuperLabel7 = NewFramedLabel("  Left", "abcSuperLabel7");
  abcSuperLabel8 = NewFramedLabel("  Top", "abcSuperLabel8");
  abcSuperLabel9 = NewFramedLabel("  Right", "abcSuperLabel9");
  abcSuperLabel1 = NewFramedLabel("  Bottom", "abcSuperLabel1");
  Edit1 = NewEdit("Edit1");
  Edit2 = NewEdit("Edit2");
  Edit3 = NewEdit("Edit3");
  Edit4 = NewEdit("Edit4");
  grid->addWidget(abcSuperLabel7, 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(abcSuperLabel8, 0, 2);
  grid->addWidget(Edit2, 0, 3);
  grid->addWidget(abcSuperLabel9, 1, 0);
  grid->addWidget(Edit3, 1, 1);
  grid->addWidget(abcSuperLabel1, 1, 2);
  grid->addWidget(Edit4, 1, 3);
  abcSuperLabel2 = NewFramedLabel("  Insert topography", "abcSuperLabel2");
  CheckBox2 = new QCheckBox;
  CheckBox2->setObjectName("CheckBox2");
  grid->addWidget(abcSuperLabel2, 2, 0, 1, 2);
  grid->addWidget(CheckBox2, 2, 2);
  CheckBox1 = new QCheckBox("Transparent white");
  CheckBox1->setObjectName("CheckBox1");
  // The checkbox is placed in the grid but hidden.
  CheckBox1->hide();
  grid->addWidget(CheckBox1, 2, 3);
  // ButtonBox is created by OkCancelDialog; the subclass only positions it.
  grid->addWidget(ButtonBox, 3, 0, 1, 4);
  // The two edit columns take the extra width, and the label columns keep their size.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
}

std::string Trectfrm::Refusal() const {
  // The order of the pairs is the order in which fields are checked, so a bad Left is named before
  // a bad Right.
  std::string refusal = FirstNonNumber(
      {{abcSuperLabel7, Edit1}, {abcSuperLabel8, Edit2}, {abcSuperLabel9, Edit3}, {abcSuperLabel1, Edit4}});
  // This runs only once all four fields parse, so ParseNumber(left) sees a number.
  if (refusal.empty() && PlacesPicture) {
    const std::string left = Edit1->text().toStdString();
    // Left's parsed value and HUGE_VAL bound the Right field: with Left at 10, a Right of 5 is
    // refused and named by the trimmed label "Right".
    refusal = pelvanor::FieldRefusal({abcSuperLabel9->text().trimmed().toStdString(), Edit3->text().toStdString(),
                                      pelvanor::ParseNumber(left), HUGE_VAL, left, {}, true});
  }
  return refusal;
}
