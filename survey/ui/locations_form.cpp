/*
 * Tlocfrm shows the stations listed by LocationRows, one per row, with a read-only name, editable
 * X, Y and Z, and a check box. Open must come first, since every other call reads stations_ and
 * rows_. Code that writes cells sets filling_ so the cellChanged handler only sees user edits.
 * Edits, file reads and pastes all write into the stations and end in RefreshColors, which paints
 * red the rows whose positions SharedPositions flags. Ctrl+C and Ctrl+V on the grid are caught by
 * the event filter.
 */
#include "survey/ui/locations_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "numerics/text_lines.h"
#include "survey/locations_table.h"
#include "platform/widgets/file_dialogs.h"

using namespace pelvanor;
using namespace pelvanor::survey;

namespace {

QTableWidgetItem* Cell(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  // Only the editable flag is removed, so read-only cells can still be selected and copied.
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

Tlocfrm::Tlocfrm(QWidget* parent) : QDialog(parent) {
  setObjectName("locfrm");
  setWindowTitle("Locations");
  resize(420, 520);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  SpeedButton1 = new QToolButton(bar);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("Open file");
  SpeedButton1->setToolTip("Read coordinates of the stations by their names from a coordinates text file");
  bar->addWidget(SpeedButton1);
  layout->addWidget(bar);
  AdvStringGrid1 = new QTableWidget(this);
  AdvStringGrid1->setObjectName("AdvStringGrid1");
  AdvStringGrid1->setColumnCount(5);
  AdvStringGrid1->setHorizontalHeaderLabels({"name", "X", "Y", "Z", "v"});
  AdvStringGrid1->verticalHeader()->setVisible(false);
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
  const int widths[] = {90, 64, 64, 64, 64};
  for (int c = 0; c < 5; ++c) AdvStringGrid1->setColumnWidth(c, widths[c]);
  AdvStringGrid1->installEventFilter(this);
  layout->addWidget(AdvStringGrid1, 1);
  // The file choice is a replaceable function member; SpeedButton1Click calls whatever it holds.
  ChooseCoordinatesFile = [this] {
    return pelvanor::ChooseOpenFileName(this, "Open", "Coordinates text file (*.txt *.dat *.csv);;All files (*)");
  };
  connect(SpeedButton1, &QToolButton::clicked, this, &Tlocfrm::SpeedButton1Click);
  // cellChanged also fires on setItem and setText from code, which is what filling_ is for.
  connect(AdvStringGrid1, &QTableWidget::cellChanged, this, &Tlocfrm::AdvStringGrid1CellValidate);
}

void Tlocfrm::Open(adata& stations) {
  stations_ = &stations;
  // rows_[r] is the index into stations of the station shown in grid row r.
  rows_ = LocationRows(stations);
  filling_ = true;
  AdvStringGrid1->clearContents();
  AdvStringGrid1->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const fdata& s = stations[rows_[r]];
    AdvStringGrid1->setItem(r, kColName, Cell(QString::fromStdString(s.name), false));
    auto* tick = Cell({}, false);
    tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
    tick->setCheckState(Qt::Unchecked);
    AdvStringGrid1->setItem(r, kColTick, tick);
  }
  filling_ = false;
  // Coordinates show two decimals on opening; a coordinates file refreshes them with one.
  RefreshValues(2);
}

int Tlocfrm::StationOfRow(int row) const { return rows_.at(static_cast<std::size_t>(row - 1)); }

void Tlocfrm::RefreshValues(int decimals) {
  filling_ = true;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    for (int c : {kColX, kColY, kColZ})
      AdvStringGrid1->setItem(r, c, Cell(QString::fromStdString(LocationCellText((*stations_)[rows_[r]], c, decimals)), true));
  filling_ = false;
  RefreshColors();
}

void Tlocfrm::RefreshColors() {
  // Flags are indexed by station, so a row is red when its station's position is flagged.
  const std::vector<bool> shared = SharedPositions(*stations_);
  filling_ = true;
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    for (int c = kColX; c <= kColTick; ++c)
      if (QTableWidgetItem* item = AdvStringGrid1->item(r, c))
        item->setBackground(shared[rows_[r]] ? QBrush(Qt::red) : QBrush());
  filling_ = false;
}

void Tlocfrm::AdvStringGrid1CellValidate(int row, int column) {
  // Changes made by code, edits before Open and rows outside rows_ are ignored.
  if (filling_ || !stations_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  fdata& s = (*stations_)[rows_[row]];
  QTableWidgetItem* item = AdvStringGrid1->item(row, column);
  if (column == kColTick) {
    // Ticking only sets marked; positions are unchanged, so no recolouring follows.
    s.marked = item->checkState() == Qt::Checked;
    return;
  }
  // Typed text that is not a number leaves the station and shows its value again.
  if (!SetLocationCell(s, column, item->text().toStdString())) {
    filling_ = true;
    // The cell is rewritten under filling_ so restoring the text does not re-enter this handler.
    item->setText(QString::fromStdString(LocationCellText(s, column, 2)));
    filling_ = false;
  }
  // A changed coordinate can make or undo a shared position, so colours are redone.
  RefreshColors();
}

void Tlocfrm::ReadCoordinatesFile(const QString& fileName) {
  TextLines lines;
  std::string error;
  // A file that cannot be read leaves stations and grid as they were; the error text is not shown.
  if (!stations_ || !ReadTextLines(fileName.toStdString(), lines, error, kDataFileBound)) return;
  ReadLocationsText(*stations_, lines);
  RefreshValues(1);
}

void Tlocfrm::SpeedButton1Click() {
  const QString name = ChooseCoordinatesFile();
  if (!name.isEmpty()) ReadCoordinatesFile(name);
}

void Tlocfrm::CopySelection() {
  // Only the first selected range is copied, as tab-separated cells in newline-separated rows;
  // missing items copy as empty.
  const auto ranges = AdvStringGrid1->selectedRanges();
  if (ranges.isEmpty()) return;
  const QTableWidgetSelectionRange& range = ranges.front();
  QStringList lines;
  for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
    QStringList cells;
    for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
      cells << (AdvStringGrid1->item(r, c) ? AdvStringGrid1->item(r, c)->text() : QString());
    lines << cells.join('\t');
  }
  QApplication::clipboard()->setText(lines.join('\n'));
}

void Tlocfrm::PasteClipboard() {
  if (!stations_) return;
  // Pasting starts at the current cell, or at row or column 0 when there is none.
  const int row = std::max(0, AdvStringGrid1->currentRow()), column = std::max(0, AdvStringGrid1->currentColumn());
  const auto taken = PasteLocationCells(*stations_, rows_, row, column, QApplication::clipboard()->text().toStdString());
  filling_ = true;
  for (const auto& [r, c] : taken)
    AdvStringGrid1->item(r, c)->setText(QString::fromStdString(LocationCellText((*stations_)[rows_[r]], c, 2)));
  filling_ = false;
  RefreshColors();
}

bool Tlocfrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AdvStringGrid1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) {
      if (key->key() == Qt::Key_C) CopySelection();
      if (key->key() == Qt::Key_V) PasteClipboard();
      // The key is consumed only for Ctrl+C and Ctrl+V; other Ctrl keys pass on to the grid.
      return key->key() == Qt::Key_C || key->key() == Qt::Key_V;
    }
  }
  return QDialog::eventFilter(watched, event);
}
