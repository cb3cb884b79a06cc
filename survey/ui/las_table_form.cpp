#include "survey/ui/las_table_form.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelvanor::survey {
namespace {

QStringList Names(const arofstrM& names) {
  QStringList list;
  for (const auto& n : names) list << QString::fromStdString(n);
  return list;
}

QToolButton* Button(QToolBar* bar, const QString& text, const QString& hint) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  button->setToolTip(hint);
  bar->addWidget(button);
  return button;
}

}  // namespace

Texpdfrmlog::Texpdfrmlog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Import LAS data");
  resize(720, 480);
  auto* bar = new QToolBar(this);
  OkButton = Button(bar, "OK", "Import data");
  StartButton = Button(bar, "Start", "Set start line of data");
  EndButton = Button(bar, "End", "Set end line of data");
  AdvStringGrid1 = new QTableWidget(this);
  AdvStringGrid1->setToolTip("Select column headers  in first row");
  AdvStringGrid1->horizontalHeader()->hide();
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(AdvStringGrid1);
  connect(OkButton, &QToolButton::clicked, this, &QDialog::accept);
  connect(StartButton, &QToolButton::clicked, this, [this] { Table.FirstRow = AdvStringGrid1->currentRow(); });
  connect(EndButton, &QToolButton::clicked, this, [this] { Table.LastRow = AdvStringGrid1->currentRow(); });
  ShowTable();
}

bool Texpdfrmlog::LoadTable(const std::string& fileName, std::string& error) {
  const bool loaded = Table.Load(fileName, error);
  ShowTable();
  return loaded;
}

void Texpdfrmlog::ShowTable() {
  AdvStringGrid1->clear();
  AdvStringGrid1->setRowCount(Table.RowCount());
  AdvStringGrid1->setColumnCount(Table.ColumnCount());
  for (int row = 0; row < Table.RowCount(); ++row)
    for (int column = 0; column < Table.ColumnCount(); ++column) {
      if (row < 2 && column > 0) continue;
      AdvStringGrid1->setItem(row, column, new QTableWidgetItem(QString::fromStdString(Table.Cell(column, row))));
    }
  if (Table.RowCount() <= 2) return;  // an empty table offers no roles
  for (int column = 1; column < Table.ColumnCount(); ++column) {
    auto* role = new QComboBox(AdvStringGrid1);
    role->addItems(Names(LasRoleNames()));
    AdvStringGrid1->setCellWidget(0, column, role);
    AdvStringGrid1->setCellWidget(1, column, new QComboBox(AdvStringGrid1));
    connect(role, &QComboBox::currentIndexChanged, this, [this, column] { RoleChanged(column); });
  }
  AdvStringGrid1->setCurrentCell(std::max(Table.FirstRow, 2), 0);
  AdvStringGrid1->scrollToTop();  // the role and unit rows stay in view
}

void Texpdfrmlog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus scrolls the table to the first data line; the type and unit rows come back in view.
  QTimer::singleShot(0, AdvStringGrid1, &QTableWidget::scrollToTop);
}

QComboBox* Texpdfrmlog::RoleBox(int column) const {
  return qobject_cast<QComboBox*>(AdvStringGrid1->cellWidget(0, column));
}

QComboBox* Texpdfrmlog::UnitBox(int column) const {
  return qobject_cast<QComboBox*>(AdvStringGrid1->cellWidget(1, column));
}

void Texpdfrmlog::RoleChanged(int column) {
  QComboBox* units = UnitBox(column);
  if (!units || !RoleBox(column)) return;
  units->clear();
  units->addItems(Names(LasUnitNames(RoleBox(column)->currentIndex())));
}

void Texpdfrmlog::SetRole(int column, int role, int unit) {
  if (!RoleBox(column)) return;
  RoleBox(column)->setCurrentIndex(role);
  UnitBox(column)->setCurrentIndex(unit);
}

LasCurves Texpdfrmlog::ParseCurves(double nullValue) {
  for (int column = 1; column < Table.ColumnCount(); ++column) {
    if (!RoleBox(column)) continue;
    Table.SetCell(column, 0, RoleBox(column)->currentText().toStdString());
    Table.SetCell(column, 1, UnitBox(column)->currentText().toStdString());
  }
  return Table.ParseCurves(AdvStringGrid1->currentRow(), nullValue);
}

}  // namespace pelvanor::survey
