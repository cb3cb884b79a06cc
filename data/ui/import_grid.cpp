/*
 * The model answers the view from the window's ImportGrid. Rows 0 and 1 and column 0 come from
 * grid_.Cell, and the data cells come from the cell cache, offset two rows and one column. Colours
 * and editability follow the row and the column's role. The delegate opens a QComboBox filled by
 * its choices function, pops the list open at once and commits on the first activation.
 */
#include "data/ui/import_grid.h"

#include <QColor>
#include <QComboBox>
#include <QTimer>

namespace data = pelvanor::data;

ImportGridModel::ImportGridModel(const data::ImportGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

// A valid parent has no children: the table is flat.
int ImportGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount(); }

int ImportGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColumnCount();
}

QVariant ImportGridModel::data(const QModelIndex& index, int role) const {
  const int r = index.row(), c = index.column();
  if (!index.isValid() || r >= grid_.RowCount() || c >= grid_.ColumnCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    // A data cell is read at row r-2, column c-1 of grid_.Rows, so view cell (3,2) is cell (1,1)
    // of Rows.
    if (r < 2 || c < 1) return QString::fromStdString(grid_.Cell(r, c));
    const std::string cell = cells_.Cell(grid_.Rows, static_cast<std::size_t>(r - 2), static_cast<std::size_t>(c - 1));
    return QString::fromStdString(cell);
  }
  if (role != Qt::BackgroundRole) return {};
  // The header rows are checked first and stay yellow; a row that is both start and end shows
  // green.
  if (r <= 1) return QColor(255, 255, 0);
  if (r == grid_.StartRow) return QColor(0, 200, 0);
  if (r == grid_.EndRow) return QColor(255, 80, 80);
  return {};
}

Qt::ItemFlags ImportGridModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the role and unit cells of the data columns are edited, through their lists; the unit
  // cell only when the column's role has units.
  const int r = index.row(), c = index.column();
  // A grid with fewer than 2 rows has no header rows to edit.
  if (!index.isValid() || c < 1 || r > 1 || grid_.RowCount() < 2) return shown;
  const bool hasUnits = !data::ImportRoleUnits(data::ColumnRoleIndex(grid_, c)).empty();
  return r == 0 || hasUnits ? shown | Qt::ItemIsEditable : shown;
}

void ImportGridModel::ReplaceGrid(const std::function<void()>& replace) {
  beginResetModel();
  // The cache is cleared between the begin and the end of the reset, so no cell position of the
  // old rows is used for the new ones.
  replace();
  cells_.Clear();
  endResetModel();
}

void ImportGridModel::HeaderChanged(int column) { emit dataChanged(index(0, column), index(1, column)); }

void ImportGridModel::RowsRepainted(int a, int b) {
  // a and b may be equal or out of range; out-of-range rows are skipped, and only the background
  // role is signalled.
  for (const int r : {a, b})
    if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, columnCount() - 1), {Qt::BackgroundRole});
}

void ImportGridView::setCurrentCell(int row, int column) { setCurrentIndex(model()->index(row, column)); }

int ImportGridView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

ChoiceListDelegate::ChoiceListDelegate(Choices choices, Chosen chosen, QObject* parent)
    : QStyledItemDelegate(parent), choices_(std::move(choices)), chosen_(std::move(chosen)) {}

QWidget* ChoiceListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* combo = new QComboBox(parent);
  int current = 0;
  combo->addItems(choices_(index, current));
  combo->setCurrentIndex(current);
  auto* self = const_cast<ChoiceListDelegate*>(this);  // the editor's signals belong to the delegate
  // activated fires on any pick, even of the entry already shown, so the choice is committed and
  // the editor closed at once rather than when focus leaves.
  connect(combo, &QComboBox::activated, self, [self, combo] {
    emit self->commitData(combo);
    emit self->closeEditor(combo);
  });
  // A zero-delay timer opens the list after createEditor has returned and the view has taken the
  // editor.
  QTimer::singleShot(0, combo, &QComboBox::showPopup);
  return combo;
}

void ChoiceListDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const auto* combo = static_cast<QComboBox*>(editor);
  // Passes both the entry index and its text; the import window's callback uses only the text.
  chosen_(index, combo->currentIndex(), combo->currentText());
}
