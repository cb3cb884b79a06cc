/*
 * Builds the "Import text data" dialog around ImportGridModel, which reads Grid by reference, so
 * each change to Grid goes through a model notification (ReplaceGrid, HeaderChanged or
 * RowsRepainted). LoadFile reads on a std::async thread. It waits quietly for up to QuietReadMs,
 * and after that runs a local event loop under a modal progress dialog until the worker returns.
 * LoadTable then frames the rows and sizes the columns. Header picks go through ChoiceListDelegate
 * to FillCellCombo and AdvStringGrid1ComboChange, and WriteImportedData hands Grid and the current
 * row to ImportedDataText.
 */
#include "data/ui/import_form.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

#include "data/import_files.h"

namespace data = pelvanor::data;

namespace {

// The rows the columns are sized to: those on screen and the rows around them up to this many. A
// thousand rows (the view's default) of each of thousands of columns took minutes.
constexpr int kSizedRows = 30;

QToolButton* NewButton(const char* name, const char* text, const char* hint) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// The width a column of the grid takes for the longest role or unit name: the cell size the style
// gives that text, as the view measures a cell, and the grid line.
int WidestHeaderChoice(const QTableView& grid) {
  QStyleOptionViewItem cell;
  cell.initFrom(&grid);
  // Only a display text is measured, with no icon or check box, as in the plain text cells.
  cell.features = QStyleOptionViewItem::HasDisplay;
  int widest = 0;
  const auto measure = [&](const char* text) {
    cell.text = text;
    widest = std::max(widest, grid.style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), &grid).width());
  };
  for (const char* role : data::ImportRoleNames()) measure(role);
  // The units of every role are measured, not only those of the current role, since any column may
  // take any role.
  for (int role = 0; role < static_cast<int>(data::ImportRoleNames().size()); ++role)
    for (const char* unit : data::ImportRoleUnits(role)) measure(unit);
  return widest + (grid.showGrid() ? 1 : 0);
}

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
  // The model keeps a reference to the Grid member and has this dialog as parent, so both end with
  // the dialog.
  model_ = new ImportGridModel(Grid, this);
  AdvStringGrid1 = new ImportGridView;
  AdvStringGrid1->setObjectName("AdvStringGrid1");
  AdvStringGrid1->setModel(model_);
  AdvStringGrid1->setToolTip("Select column headers  in first row");
  // Both headers are hidden: model rows 0 and 1 carry the role and unit headers as ordinary cells.
  AdvStringGrid1->horizontalHeader()->hide();
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(AdvStringGrid1->fontMetrics().height() + 6);
  AdvStringGrid1->horizontalHeader()->setResizeContentsPrecision(kSizedRows);
  // The delegate asks FillCellCombo for each cell's list and sends a pick to
  // AdvStringGrid1ComboChange; the entry index is dropped and the text decides.
  AdvStringGrid1->setItemDelegate(new ChoiceListDelegate(
      [this](const QModelIndex& index, int& current) { return FillCellCombo(index.column(), index.row(), current); },
      [this](const QModelIndex& index, int, const QString& text) {
        AdvStringGrid1ComboChange(index.column(), index.row(), text);
      },
      this));
  // With CurrentChanged, the editor opens as soon as a cell becomes current, so one click on an
  // editable header cell drops its list down; flags decides which cells can be edited.
  AdvStringGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::CurrentChanged);
  layout->addWidget(AdvStringGrid1);
  NotesLabel = new QLabel;
  NotesLabel->setObjectName("NotesLabel");
  NotesLabel->setWordWrap(true);
  NotesLabel->hide();
  layout->addWidget(NotesLabel);
  connect(SpeedButton1, &QToolButton::clicked, this, &Texpdfrm::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &Texpdfrm::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &Texpdfrm::SpeedButton3Click);
  // Copied into Grid on each change. LoadTable and WriteImportedData copy it again, since
  // LoadTable replaces Grid as a whole.
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int n) { Grid.ReadEvery = n; });
  connect(AdvStringGrid1, &QTableView::pressed, this,
          [this](const QModelIndex& index) { AdvStringGrid1MouseDown(index.row()); });
  // Starts with the frame of an empty table, so the view has a model state before any file is
  // loaded.
  ClearGrid();
}

bool Texpdfrm::LoadFile(const QString& fileName, std::string& error) {
  // Shared with the worker through the progress callback: the worker writes permille and this
  // thread writes cancel, so both are atomic.
  struct Progress {
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
  } progress;
  data::ImportRows rows;
  data::ReadNotes notes;
  std::string readError;
  // Captures locals by reference; reading.get() below waits for the worker to return before any of
  // them goes out of scope.
  auto reading = std::async(std::launch::async, [&] {
    return data::ReadImportTable(
        fileName.toStdString(), rows, readError,
        [&progress](double done) {
          // done is a fraction, so 0.5 becomes 500 permille. The callback returns false once
          // cancel has been set.
          progress.permille = static_cast<int>(done * 1000);
          return !progress.cancel;
        },
        &notes);
  });
  // A QuietReadMs of 0 skips the quiet wait. Otherwise a read that finishes within QuietReadMs
  // (300 ms by default) shows no window.
  if (QuietReadMs == 0 || reading.wait_for(std::chrono::milliseconds(QuietReadMs)) != std::future_status::ready) {
    // A long read: the window shows how far it got and can stop it; the modal progress window
    // keeps the user from starting anything else meanwhile.
    QProgressDialog dialog("Reading " + fileName + " ...", "Cancel", 0, 1000, this);
    dialog.setWindowTitle("Import text data");
    dialog.setWindowModality(Qt::ApplicationModal);
    // With autoClose and autoReset off, the dialog is neither hidden nor reset by a value at its
    // maximum; values are also capped at 999 below.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.show();
    QEventLoop loop;
    QTimer poll;
    connect(&dialog, &QProgressDialog::canceled, &loop, [&] { progress.cancel = true; });
    connect(&poll, &QTimer::timeout, &loop, [&] {
      // Polling wasCanceled as well as the canceled signal means that a Cancel on any tick reaches
      // the worker.
      if (dialog.wasCanceled()) progress.cancel = true;
      dialog.setValue(std::min(999, progress.permille.load()));
      // A zero wait only polls. The loop quits only once the worker has returned, after a cancel
      // as well.
      if (reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) loop.quit();
    });
    // Ticks every 50 ms, that is 20 progress updates a second.
    poll.start(50);
    loop.exec();
  }
  // Blocks until the worker returns even when no window was shown, and rethrows any exception the
  // worker threw.
  const bool read = reading.get();
  // Cancel is checked before the result, so a cancelled read returns false with an empty error and
  // keeps the grid even if the reader had finished.
  if (progress.cancel) {
    error.clear();
    return false;
  }
  if (!read) {
    error = readError;
    return false;
  }
  // Only a successful read replaces the grid, and its notes are shown after LoadTable has cleared
  // the old ones.
  LoadTable(std::move(rows));
  ShowNotes(notes);
  return true;
}

void Texpdfrm::LoadTable(data::ImportRows rows) {
  // Grid is replaced inside ReplaceGrid, so the view sees a model reset around the change and the
  // cell cache is dropped along with the old rows.
  model_->ReplaceGrid([&] { Grid = data::FramedImportGrid(std::move(rows)); });
  // The assignment above replaced the whole grid, so "Read every" is copied back from the spin
  // box.
  Grid.ReadEvery = SpinEdit1->value();
  ShowNotes({});
  // A new table opens at its top left, the role and unit rows in sight, wherever the last was left.
  AdvStringGrid1->scrollToTop();
  AdvStringGrid1->horizontalScrollBar()->setValue(0);
  AdvStringGrid1->resizeColumnsToContents();
  // Every data column is wide enough for each role and unit its header can show, so that picking
  // one moves no column and the next click lands where it is aimed.
  const int headerWidth = WidestHeaderChoice(*AdvStringGrid1);
  // Column 0 keeps its content width. From column 1 on, each width is raised to headerWidth and
  // never lowered, so a long data cell keeps its wider column.
  for (int c = 1; c < model_->columnCount(); ++c)
    AdvStringGrid1->setColumnWidth(c, std::max(AdvStringGrid1->columnWidth(c), headerWidth));
}

void Texpdfrm::ClearGrid() { LoadTable({}); }

void Texpdfrm::ShowNotes(const std::vector<std::string>& notes) {
  QStringList lines;
  for (const auto& note : notes) lines << QString::fromStdString(note);
  NotesLabel->setText(lines.join("\n"));
  NotesLabel->setVisible(!lines.isEmpty());
}

// Both rows are repainted, the old one losing its colour and the new one gaining it; an old row
// outside the table is skipped by RowsRepainted.
void Texpdfrm::MoveMarkedRow(int& markedRow, int row) {
  const int before = markedRow;
  markedRow = row;
  model_->RowsRepainted(before, row);
}

// Row 0 lists the roles and any other row lists the units of the column's current role. current is
// the index of the entry equal to the cell's text, or 0 when none matches, so a column showing
// "None" gives 0.
QStringList Texpdfrm::FillCellCombo(int column, int row, int& current) const {
  const auto list = row == 0 ? data::ImportRoleNames() : data::ImportRoleUnits(data::ColumnRoleIndex(Grid, column));
  QStringList items;
  current = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    items << list[i];
    if (Grid.Cell(row, column) == list[i]) current = static_cast<int>(i);
  }
  return items;
}

void Texpdfrm::AdvStringGrid1ComboChange(int column, int row, const QString& item) {
  // Only data columns (1 to ColumnCount-1) and header rows 0 and 1 take picks; anything else is
  // ignored.
  if (column < 1 || column >= Grid.ColumnCount() || row < 0 || row > 1) return;
  if (row == 0) {
    const auto roles = data::ImportRoleNames();
    // A text that matches no role changes nothing. A match goes to SetColumnRole, and picking
    // "Grav" this way puts "mGal" in row 1.
    for (std::size_t i = 0; i < roles.size(); ++i)
      if (item == roles[i]) data::SetColumnRole(Grid, column, static_cast<int>(i));
  } else {
    // The unit is stored verbatim and is not checked against the role's list.
    Grid.Heads[1][static_cast<std::size_t>(column)] = item.toStdString();
  }
  // Only rows 0 and 1 of this column are repainted; column widths are untouched because LoadTable
  // already made room for every name.
  model_->HeaderChanged(column);
}

void Texpdfrm::AdvStringGrid1MouseDown(int row) {
  AdvStringGrid1->setSelectionBehavior(row > 1 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

bool Texpdfrm::WriteImportedData(int& utmZone, std::string& text, std::map<std::int32_t, std::string>* lineNames) {
  // Copied again in case the grid was replaced after the last spin-box change.
  Grid.ReadEvery = SpinEdit1->value();
  return data::ImportedDataText(Grid, AdvStringGrid1->currentRow(), utmZone, text, lineNames);
}

void Texpdfrm::SpeedButton1Click() { accept(); }

void Texpdfrm::SpeedButton2Click() {
  // Start must be a data row beyond row 1, while End accepts row 1 too; a currentRow of -1 (no
  // cell current) is refused by both checks.
  if (AdvStringGrid1->currentRow() > 1) MoveMarkedRow(Grid.StartRow, AdvStringGrid1->currentRow());
}

void Texpdfrm::SpeedButton3Click() {
  if (AdvStringGrid1->currentRow() > 0) MoveMarkedRow(Grid.EndRow, AdvStringGrid1->currentRow());
}
