/*
 * Builds the slice dialog and keeps its depth table in step with the slice count and the "From
 * surface" switch. Each change of either refills the table with depths spread evenly over the
 * model's depth range, which DepthRange reads from ModelNodes. "Build" reads the depth column's
 * texts back, has CollectSliceDepths turn them into SliceDepths and closes with OK. The
 * constructor fills no rows, so the table stays empty until the count or the switch changes or
 * FillSliceDepths is called.
 */
#include "app/ui/slice_settings_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/model_arrays.h"
#include "numerics/number_text.h"
#include "view3d/slice_depths.h"

namespace {

QSpinBox* MakeSpin(int lo, int hi, int value, const QString& hint) {
  auto* spin = new QSpinBox;
  spin->setRange(lo, hi);
  spin->setValue(value);
  spin->setToolTip(hint);
  return spin;
}

QTableWidgetItem* CentredItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  return item;
}

}  // namespace

Tsrffrm::Tsrffrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("srffrm");
  SpinEdit1 = MakeSpin(10, 10000, 100, "Grid dimension in X direction");
  SpinEdit2 = MakeSpin(10, 10000, 100, QString());
  // The spin box bounds the row count, so FillSliceDepths gets n from 1 to 6 through this control.
  SpinEdit3 = MakeSpin(1, 6, 3, "Number of slices to plot");
  // Column 0 holds the row index and column 1 the depth; only column 1 is read back by
  // Button1Click.
  AdvStringGrid1 = new QTableWidget(0, 2);
  AdvStringGrid1->setHorizontalHeaderLabels({"#", "Depth"});
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  AdvStringGrid1->setToolTip("Depth of slices can be edited here");
  CheckBox1 = new QCheckBox("3D");
  CheckBox1->setChecked(true);
  CheckBox1->setToolTip("Check on for 3D fence from slices\nCheck off for separate slices on one sheet  ");
  CheckBox2 = new QCheckBox("From surface");
  CheckBox2->setChecked(true);
  CheckBox2->setToolTip("if this option ON, depth will be calculated from surface,\notherwise absolute depth will be used");
  auto* build = new QPushButton("Build");
  build->setObjectName("Button1");
  build->setToolTip("Plot in surfer directly");

  auto* form = new QFormLayout;
  form->addRow("X grid number", SpinEdit1);
  form->addRow("Y grid number", SpinEdit2);
  form->addRow("XY slice number", SpinEdit3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(AdvStringGrid1);
  layout->addWidget(CheckBox1);
  layout->addWidget(CheckBox2);
  layout->addWidget(build);

  // valueChanged fires only on a change, so the starting value of 3 fills nothing by itself.
  connect(SpinEdit3, &QSpinBox::valueChanged, this, [this](int n) { FillSliceDepths(n); });
  // Toggling "From surface" switches the range between depth below the surface and elevation, so
  // the depths are recomputed for the same count.
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { FillSliceDepths(SpinEdit3->value()); });
  connect(build, &QPushButton::clicked, this, &Tsrffrm::Button1Click);
}

pelvanor::complexM Tsrffrm::DepthRange() const {
  // With ModelNodes null the range is taken from this empty grid, so the pointer is never
  // dereferenced.
  static const pelvanor::arararoffloat3dM none;
  // The flag is true when "From surface" is off, asking for absolute depths.
  return pelvanor::model::GetDepthRange(ModelNodes ? *ModelNodes : none, !CheckBox2->isChecked());
}

void Tsrffrm::FillSliceDepths(int n) {
  // The loop below reads depths[0] to depths[n-1], the n values asked for here.
  const pelvanor::arofdoubleM depths = pelvanor::EvenSliceDepths(DepthRange(), n);
  AdvStringGrid1->setRowCount(n);
  for (int i = 0; i < n; ++i) {
    AdvStringGrid1->setItem(i, 0, CentredItem(QString::number(i)));
    AdvStringGrid1->setItem(i, 1, CentredItem(QString::fromStdString(pelvanor::FormatNumber(depths[i], 0, 1))));
  }
}

void Tsrffrm::Button1Click() {
  std::vector<std::string> texts;
  for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
    const QTableWidgetItem* item = AdvStringGrid1->item(r, 1);
    // A row without an item passes an empty text, so every row reaches CollectSliceDepths, which
    // decides which texts count.
    texts.push_back(item ? item->text().toStdString() : std::string());
  }
  SliceDepths = pelvanor::CollectSliceDepths(texts, DepthRange());
  accept();
}
