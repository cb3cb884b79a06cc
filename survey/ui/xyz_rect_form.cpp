/*
 * Builds the "Corners" tool window: twelve line edits in a four-row grid, one row per corner and
 * one X/Y/Z column pair each, every edit preceded by a framed caption. Below them sit two check
 * boxes, a colour button and the button box. Edits() and labels_ share one index order, which
 * Refusal uses to pair each edit with its caption.
 */
#include "survey/ui/xyz_rect_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

#include "survey/ui/color_button.h"
#include "survey/ui/framed_label.h"

Txyzrect::Txyzrect(QWidget* parent) : OkCancelDialog(parent) {
  setObjectName("xyzrect");
  setWindowTitle("Corners");
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  auto* grid = new QGridLayout(this);
  // Pointers to the members let one loop create Edit1..Edit12 in order.
  QLineEdit** edits[12] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6,
                           &Edit7, &Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
  const char axes[3] = {'X', 'Y', 'Z'};
  for (int i = 0; i < 12; ++i) {
    // For example, i = 7 gives corner 2, coordinate 1: caption "  Y2" in row 2, columns 2 and 3.
    const int corner = i / 3, coordinate = i % 3;
    *edits[i] = new QLineEdit("0");
    (*edits[i])->setObjectName(QString("Edit%1").arg(i + 1));
    const QString caption = QString("  %1%2").arg(axes[coordinate]).arg(corner);
    labels_[i] = NewFramedLabel(caption, QString("Label%1").arg(i + 1));
    grid->addWidget(labels_[i], corner, 2 * coordinate);
    grid->addWidget(*edits[i], corner, 2 * coordinate + 1);
  }
  CheckBox1 = new QCheckBox("Insert topography");
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox("Transparent color");
  CheckBox2->setObjectName("CheckBox2");
  dfsColorButton1 = new ColorButton(Qt::white);
  dfsColorButton1->setObjectName("dfsColorButton1");
  grid->addWidget(CheckBox1, 4, 0, 1, 2);
  grid->addWidget(CheckBox2, 4, 2, 1, 2);
  grid->addWidget(dfsColorButton1, 4, 4);
  grid->addWidget(ButtonBox, 5, 0, 1, 6);
  // Only the edit columns stretch, so the captions keep their width.
  for (int column : {1, 3, 5}) grid->setColumnStretch(column, 1);
}

std::array<QLineEdit*, 12> Txyzrect::Edits() const {
  return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12};
}

std::string Txyzrect::Refusal() const {
  std::vector<std::pair<const QLabel*, const QLineEdit*>> fields;
  const auto edits = Edits();
  // Paired in Edits() order, so the field FirstNonNumber reports carries its own caption.
  for (std::size_t i = 0; i < edits.size(); ++i) fields.emplace_back(labels_[i], edits[i]);
  return FirstNonNumber(fields);
}
