/*
 * LasTableModel shows the LasTable's cells and allows edits only in rows 0 and 1 of columns from 1
 * on. A ChoiceListDelegate asks the model for each cell's names and hands the chosen entry to
 * SetRole. SetRole writes the role name into row 0 and a unit into row 1, then signals both cells.
 * LoadTable wraps Table.Load in a model reset so the view drops old rows. Start and End store the
 * current view row in Table, and ParseCurves passes the current row for a bound left unset.
 */
#include "survey/ui/las_table_form.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace pelvanor::survey {

// The cells of the LasTable as they stand; the role and unit cells of the data columns are edited.
class LasTableModel : public QAbstractTableModel {
 public:
  LasTableModel(LasTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

  // A flat table: no cell has children.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : table_.RowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : table_.ColumnCount(); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // The table's Cell takes the column first, then the row.
    return QString::fromStdString(table_.Cell(index.column(), index.row()));
  }
  // An empty table offers no roles; a unit only once the column's role has units.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int r = index.row(), c = index.column();
    // Column 0, rows below the unit row, and a table holding only the two header rows stay
    // read-only.
    if (!index.isValid() || c < 1 || r > 1 || table_.RowCount() <= 2) return shown;
    return r == 0 || !Choices(c, r).empty() ? shown | Qt::ItemIsEditable : shown;
  }
  // The names the cell (column, row 0 or 1) offers.
  const arofstrM& Choices(int column, int row) const {
    // Row 1 lists the units of the role named in row 0 of the same column.
    return row == 0 ? LasRoleNames() : LasUnitNames(RoleOf(column));
  }
  int RoleOf(int column) const {
    const arofstrM& roles = LasRoleNames();
    const auto it = std::find(roles.begin(), roles.end(), table_.Cell(column, 0));
    // Text that is not a role name counts as role 0.
    return it == roles.end() ? 0 : static_cast<int>(it - roles.begin());
  }
  // Sets a column's role and unit (entry of the role's units; another index leaves none).
  void SetRole(int column, int role, int unit) {
    // Column 0, columns outside the table and a table without data lines are left untouched.
    if (column < 1 || column >= table_.ColumnCount() || table_.RowCount() <= 2) return;
    if (role < 0 || role >= static_cast<int>(LasRoleNames().size())) return;
    const arofstrM& units = LasUnitNames(role);
    table_.SetCell(column, 0, LasRoleNames()[static_cast<std::size_t>(role)]);
    // A unit index outside the role's units clears the unit cell.
    table_.SetCell(column, 1, unit >= 0 && unit < static_cast<int>(units.size()) ? units[static_cast<std::size_t>(unit)] : "");
    // Both cells are signalled because a new role also replaces the unit.
    emit dataChanged(index(0, column), index(1, column));
  }
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    // The change runs between begin and end, so the view never reads the table while it is being
    // reloaded.
    change();
    endResetModel();
  }

 private:
  LasTable& table_;
};

namespace {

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
  model_ = new LasTableModel(Table, this);
  AdvStringGrid1 = new ImportGridView(this);
  AdvStringGrid1->setModel(model_);
  // A new role brings its first unit.
  AdvStringGrid1->setItemDelegate(new ChoiceListDelegate(
      [this](const QModelIndex& index, int& current) {
        QStringList names;
        for (const auto& name : model_->Choices(index.column(), index.row())) names << QString::fromStdString(name);
        // Cell text that is not among the names gives -1 and is shown as the first entry.
        current = std::max(0, static_cast<int>(names.indexOf(index.data().toString())));
        return names;
      },
      [this](const QModelIndex& index, int entry, const QString&) {
        const int column = index.column();
        if (index.row() == 0)
          model_->SetRole(column, entry, 0);
        else
          model_->SetRole(column, model_->RoleOf(column), entry);
      },
      this));
  AdvStringGrid1->setToolTip("Select column headers  in first row");
  AdvStringGrid1->horizontalHeader()->hide();
  AdvStringGrid1->verticalHeader()->hide();
  // CurrentChanged opens the drop-down as soon as the cursor moves onto an editable cell.
  AdvStringGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::CurrentChanged);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(AdvStringGrid1);
  connect(OkButton, &QToolButton::clicked, this, &QDialog::accept);
  // The view row equals the table row, so the bounds count the role and unit rows too.
  connect(StartButton, &QToolButton::clicked, this, [this] { Table.FirstRow = AdvStringGrid1->currentRow(); });
  connect(EndButton, &QToolButton::clicked, this, [this] { Table.LastRow = AdvStringGrid1->currentRow(); });
}

bool Texpdfrmlog::LoadTable(const std::string& fileName, std::string& error) {
  bool loaded = false;
  model_->Reset([&] { loaded = Table.Load(fileName, error); });
  // The cursor lands on the first data line: FirstRow, but never above row 2, past the role and
  // unit rows.
  if (Table.RowCount() > 2) AdvStringGrid1->setCurrentCell(std::max(Table.FirstRow, 2), 0);
  AdvStringGrid1->scrollToTop();  // the role and unit rows stay in view
  return loaded;
}

void Texpdfrmlog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus scrolls the table to the first data line; the type and unit rows come back in view.
  QTimer::singleShot(0, AdvStringGrid1, &QTableView::scrollToTop);
}

void Texpdfrmlog::SetRole(int column, int role, int unit) { model_->SetRole(column, role, unit); }

LasCurves Texpdfrmlog::ParseCurves(double nullValue) {
  // The current row stands in for a bound that Start or End did not set.
  return Table.ParseCurves(AdvStringGrid1->currentRow(), nullValue);
}

}  // namespace pelvanor::survey
