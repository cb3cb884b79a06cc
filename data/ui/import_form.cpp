#include "data/ui/import_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace data = pelvanor::data;

namespace {

QToolButton* NewButton(const char* name, const char* text, const char* hint) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// The drop-down list editor of the header cells.
class HeaderDelegate : public QStyledItemDelegate {
public:
  explicit HeaderDelegate(Texpdfrm* form) : QStyledItemDelegate(form), form_(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* combo = new QComboBox(parent);
    int current = 0;
    combo->addItems(form_->FillCellCombo(index.column(), index.row(), current));
    combo->setCurrentIndex(current);
    // A choice in the list takes effect at once, as in a drop-down grid cell.
    auto* self = const_cast<HeaderDelegate*>(this);  // the editor's signals belong to the delegate
    connect(combo, &QComboBox::activated, self, [self, combo] {
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
  }
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    form_->AdvStringGrid1ComboChange(index.column(), index.row(), static_cast<QComboBox*>(editor)->currentText());
  }

private:
  Texpdfrm* form_;
};

}  // namespace

Texpdfrm::Texpdfrm(QWidget* parent) : QDialog(parent) {
  setObjectName("expdfrm");
  setWindowTitle("Import text data");
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  SpeedButton1 = NewButton("SpeedButton1", "OK", "Import data");
  SpeedButton2 = NewButton("SpeedButton2", "Start", "Set start line of data");
  SpeedButton3 = NewButton("SpeedButton3", "End", "Set end line of data");
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(1, 50);
  SpinEdit1->setValue(1);
  for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2),
                     static_cast<QWidget*>(SpeedButton3)})
    bar->addWidget(w);
  bar->addWidget(new QLabel("  Read every"));
  bar->addWidget(SpinEdit1);
  bar->addStretch();
  layout->addLayout(bar);
  AdvStringGrid1 = new QTableWidget;
  AdvStringGrid1->setObjectName("AdvStringGrid1");
  AdvStringGrid1->setToolTip("Select column headers  in first row");
  AdvStringGrid1->horizontalHeader()->hide();
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(AdvStringGrid1->fontMetrics().height() + 6);
  AdvStringGrid1->setItemDelegate(new HeaderDelegate(this));
  AdvStringGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::CurrentChanged);
  layout->addWidget(AdvStringGrid1);
  connect(SpeedButton1, &QToolButton::clicked, this, &Texpdfrm::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &Texpdfrm::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &Texpdfrm::SpeedButton3Click);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int n) { Grid.ReadEvery = n; });
  connect(AdvStringGrid1, &QTableWidget::cellPressed, this, [this](int row, int) { AdvStringGrid1MouseDown(row); });
  ClearGrid();
}

void Texpdfrm::LoadTable(const data::TextTable& table) {
  Grid = data::FramedImportGrid(table);
  Grid.ReadEvery = SpinEdit1->value();
  ShowGrid();
}

void Texpdfrm::ClearGrid() { LoadTable({}); }

void Texpdfrm::ShowGrid() {
  AdvStringGrid1->clear();
  AdvStringGrid1->setRowCount(Grid.RowCount());
  AdvStringGrid1->setColumnCount(Grid.ColumnCount());
  for (int r = 0; r < Grid.RowCount(); ++r)
    for (int c = 0; c < Grid.ColumnCount(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(Grid.Cells[r][c]));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      AdvStringGrid1->setItem(r, c, item);
    }
  for (int c = 1; c < Grid.ColumnCount(); ++c) ShowHeader(c);
  PaintRows();
  AdvStringGrid1->resizeColumnsToContents();
}

void Texpdfrm::ShowHeader(int column) {
  if (Grid.RowCount() < 2) return;
  const bool hasUnits = !data::ImportRoleUnits(data::ColumnRoleIndex(Grid, column)).empty();
  for (int r = 0; r <= 1; ++r) {
    QTableWidgetItem* item = AdvStringGrid1->item(r, column);
    item->setText(QString::fromStdString(Grid.Cells[r][column]));
    // Only the role and unit cells of the data columns are edited, through their lists; the unit
    // cell only when the column's role has units.
    const bool editable = r == 0 || hasUnits;
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  AdvStringGrid1->resizeColumnToContents(column);
}

void Texpdfrm::PaintRows() {
  for (int r = 0; r < Grid.RowCount(); ++r) {
    QColor colour = Qt::white;
    if (r <= 1) colour = QColor(255, 255, 0);
    else if (r == Grid.StartRow) colour = QColor(0, 200, 0);
    else if (r == Grid.EndRow) colour = QColor(255, 80, 80);
    for (int c = 0; c < Grid.ColumnCount(); ++c)
      if (auto* item = AdvStringGrid1->item(r, c)) item->setBackground(colour);
  }
}

QStringList Texpdfrm::FillCellCombo(int column, int row, int& current) const {
  const auto list = row == 0 ? data::ImportRoleNames() : data::ImportRoleUnits(data::ColumnRoleIndex(Grid, column));
  QStringList items;
  current = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    items << list[i];
    if (Grid.Cells[row][column] == list[i]) current = static_cast<int>(i);
  }
  return items;
}

void Texpdfrm::AdvStringGrid1ComboChange(int column, int row, const QString& item) {
  if (column < 1 || column >= Grid.ColumnCount() || row < 0 || row > 1) return;
  if (row == 0) {
    const auto roles = data::ImportRoleNames();
    for (std::size_t i = 0; i < roles.size(); ++i)
      if (item == roles[i]) data::SetColumnRole(Grid, column, static_cast<int>(i));
  } else {
    Grid.Cells[1][column] = item.toStdString();
  }
  ShowHeader(column);
}

void Texpdfrm::AdvStringGrid1MouseDown(int row) {
  AdvStringGrid1->setSelectionBehavior(row > 1 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool Texpdfrm::WriteImportedData(int& utmZone, std::string& text) {
  Grid.ReadEvery = SpinEdit1->value();
  return data::ImportedDataText(Grid, AdvStringGrid1->currentRow(), utmZone, text);
}

void Texpdfrm::SpeedButton1Click() { accept(); }

void Texpdfrm::SpeedButton2Click() {
  if (AdvStringGrid1->currentRow() > 1) Grid.StartRow = AdvStringGrid1->currentRow();
  PaintRows();
}

void Texpdfrm::SpeedButton3Click() {
  if (AdvStringGrid1->currentRow() > 0) Grid.EndRow = AdvStringGrid1->currentRow();
  PaintRows();
}
