#pragma once
// The grid of the "Import text data" window: a table model over the window's ImportGrid and the
// view that shows it. The model gives the cells' texts as they stand (a long one cut), the yellow
// header rows, the green start row and the red end row, and marks the role and unit cells
// editable; it holds no copy of the cells, only where the cells of the rows last shown lie, so a
// table of millions of rows costs no widget item per cell and a row of thousands of cells is split
// once to be shown. The view and the drop-down list editor of the role and unit cells also serve
// the "Import LAS data" table. GUI thread only.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "data/import_cell_cache.h"
#include "data/import_table.h"

class ImportGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // grid must outlive the model; after changing it, call one of the notifications below.
  ImportGridModel(const pelvanor::data::ImportGrid& grid, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void ReplaceGrid(const std::function<void()>& replace);  // runs replace, which puts in a new table
  void HeaderChanged(int column);                          // the role or unit of a column changed
  void RowsRepainted(int a, int b);  // the start or end row moved from or to rows a and b

private:
  const pelvanor::data::ImportGrid& grid_;
  mutable pelvanor::data::ImportCellCache cells_;  // of grid_.Rows; cleared when the grid is replaced
};

// The view, with the cell calls of a string grid.
class ImportGridView : public QTableView {
  Q_OBJECT
public:
  using QTableView::QTableView;
  void setCurrentCell(int row, int column);
  int currentRow() const;  // -1 when no cell is current
};

// The drop-down list editor of a grid's cells: the list offers what choices gives for the cell
// (current: the entry shown), and a choice takes effect at once through chosen (the entry's index
// and text), as in a drop-down grid cell.
class ChoiceListDelegate : public QStyledItemDelegate {
public:
  using Choices = std::function<QStringList(const QModelIndex& index, int& current)>;
  using Chosen = std::function<void(const QModelIndex& index, int entry, const QString& text)>;
  ChoiceListDelegate(Choices choices, Chosen chosen, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
  void setEditorData(QWidget*, const QModelIndex&) const override {}
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override;

private:
  Choices choices_;
  Chosen chosen_;
};
