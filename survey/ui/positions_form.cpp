/*
 * Fills a three-column table from PositionRows, makes the title column read-only and records,
 * through itemChanged, each cell the user edits. Edits turns those cells into PositionEdits
 * carrying their current text. EditBoreholePositions hands them to ApplyPositionEdits after the
 * modal run.
 */
#include "survey/ui/positions_form.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace pelvanor::survey {

PositionsForm::PositionsForm(const arcar& list, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Locations");
  resize(420, 360);
  AdvStringGrid1 = new QTableWidget(static_cast<int>(list.size()), 3, this);
  AdvStringGrid1->setHorizontalHeaderLabels({"Title", "X", "Y"});
  const auto rows = PositionRows(list);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
      // Only the title column is locked; x and y stay editable.
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      AdvStringGrid1->setItem(r, c, item);
    }
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The items above are inserted before this connection exists, so filling the table records
  // nothing.
  connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    const std::pair<int, int> cell{item->row(), item->column()};
    // A cell edited twice is stored once, at the place of its first edit; Edits later reads its
    // final text.
    if (!filling_ && std::find(changed_.begin(), changed_.end(), cell) == changed_.end()) changed_.push_back(cell);
  });
  filling_ = false;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AdvStringGrid1);
  layout->addWidget(buttons);
}

std::vector<PositionEdit> PositionsForm::Edits() const {
  std::vector<PositionEdit> edits;
  for (const auto& [row, column] : changed_)
    edits.push_back({row, column, AdvStringGrid1->item(row, column)->text().toStdString()});
  return edits;
}

bool EditBoreholePositions(arcar& list, QWidget* parent) {
  PositionsForm form(list, parent);
  form.exec();
  // The only button rejects, so the edits are applied whichever way the window was closed.
  return ApplyPositionEdits(list, form.Edits());
}

}  // namespace pelvanor::survey
