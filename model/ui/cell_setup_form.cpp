/*
 * Adapts a TTModelSection2d's model to the CellSetupSection interface used by the shared
 * cell-setup logic, and builds the dialog around it. ShowCellSetup takes the section's current
 * cell into Section, Column and Row, and LoadCellValues fills the fields through
 * model::LoadCellValues. On "Apply", abcPicBtn1Click gathers the fields into CellSetupTexts and
 * checks them with CellSetupRefusal. It writes them with model::ApplyCellValues only when nothing
 * is refused, and AcceptUnlessRefused then decides whether the dialog closes.
 */
#include "model/ui/cell_setup_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/refused_apply.h"
#include "views2d/ui/model_section_widget.h"

namespace pelvanor::model {

// LastColumn and LastRow are inclusive indices, so LastColumn 9 gives 10 columns.
int SectionCells::ColumnCount() const { return section_.Model.LastColumn + 1; }
int SectionCells::RowCount() const { return section_.Model.LastRow + 1; }
double SectionCells::GetCellValue(int column, int row) const { return section_.Model.GetCellValue(column, row); }

void SectionCells::SetCellValue(int column, int row, double value) {
  section_.Model.SetCellValue(column, row, value);
}

// A cell past the end of Limits reads as (0, 0) instead of indexing out of range.
complexM SectionCells::Limit(int column, int row) const {
  const auto& limits = section_.Model.Limits;
  return column < static_cast<int>(limits.size()) && row < static_cast<int>(limits[column].size())
             ? limits[column][row]
             : complexM{0, 0};
}

// A cell past the end of Limits is ignored, so nothing is resized.
void SectionCells::SetLimit(int column, int row, complexM limit) {
  auto& limits = section_.Model.Limits;
  if (column < static_cast<int>(limits.size()) && row < static_cast<int>(limits[column].size()))
    limits[column][row] = limit;
}

// Cells outside the selection array count as not selected.
bool SectionCells::Selected(int column, int row) const {
  const auto& selection = section_.Model.Selection;
  return column < static_cast<int>(selection.size()) && row < static_cast<int>(selection[column].size()) &&
         selection[column][row];
}

complexM SectionCells::ValueRange() const { return section_.Model.ValueRange; }

TCellSetup::TCellSetup(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Cell setup");
  auto* group = new QGroupBox("Selected cell parameters", this);
  auto* grid = new QGridLayout(group);
  Edit3 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit1 = new QLineEdit(group);
  CheckBox1 = new QCheckBox(group);
  CheckBox4 = new QCheckBox(group);
  CheckBox5 = new QCheckBox(group);
  // Each row pairs a check box with its edit: check box in grid column 0, caption in 1, edit in 2.
  const std::pair<const char*, std::pair<QCheckBox*, QLineEdit*>> rows[] = {
      {" Value", {CheckBox1, Edit3}}, {" Min value", {CheckBox4, Edit2}}, {" Max value", {CheckBox5, Edit1}}};
  int r = 0;
  for (const auto& [caption, controls] : rows) {
    grid->addWidget(controls.first, r, 0);
    grid->addWidget(new QLabel(caption, group), r, 1);
    grid->addWidget(controls.second, r, 2);
    ++r;
  }
  abcPicBtn1 = new QPushButton("Apply", this);
  abcPicBtn2 = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(abcPicBtn1);
  buttons->addWidget(abcPicBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  connect(abcPicBtn1, &QPushButton::clicked, this, &TCellSetup::abcPicBtn1Click);
  // Cancel closes without touching the section.
  connect(abcPicBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCellSetup::LoadCellValues() {
  // With no section, the fields keep whatever texts they showed before.
  if (!Section) return;
  const CellSetupTexts t = model::LoadCellValues(SectionCells(*Section), Column, Row);
  Edit3->setText(QString::fromStdString(t.Value));
  Edit2->setText(QString::fromStdString(t.Min));
  Edit1->setText(QString::fromStdString(t.Max));
  // The three boxes share one enabled state, ChecksEnabled, while each gets its own checked state.
  for (auto [box, checked] : {std::pair{CheckBox1, t.ValueChecked}, {CheckBox4, t.MinChecked}, {CheckBox5, t.MaxChecked}}) {
    box->setChecked(checked);
    box->setEnabled(t.ChecksEnabled);
  }
}

void TCellSetup::abcPicBtn1Click() {
  CellSetupTexts t;
  // Texts are trimmed, so surrounding spaces never reach the refusal check or the stored values.
  t.Value = Edit3->text().trimmed().toStdString();
  t.Min = Edit2->text().trimmed().toStdString();
  t.Max = Edit1->text().trimmed().toStdString();
  t.ValueChecked = CheckBox1->isChecked();
  t.MinChecked = CheckBox4->isChecked();
  t.MaxChecked = CheckBox5->isChecked();
  std::string refusal;
  // Without a section nothing is checked or stored, and refusal stays empty.
  if (Section) {
    SectionCells cells(*Section);
    refusal = CellSetupRefusal(cells, Column, Row, t);
    // Values are written only when nothing is refused, so a refused apply leaves the section
    // unchanged.
    if (refusal.empty()) model::ApplyCellValues(cells, Column, Row, t);
  }
  AcceptUnlessRefused(*this, refusal, ShowRefusal);
}

bool ShowCellSetup(TCellSetup& dialog, views2d::TTModelSection2d& section) {
  // A current cell outside the grid returns false without opening the dialog.
  if (!section.Model.InGrid(section.Model.CurrentColumn, section.Model.CurrentRow)) return false;
  dialog.Section = &section;
  dialog.Column = section.Model.CurrentColumn;
  dialog.Row = section.Model.CurrentRow;
  dialog.LoadCellValues();
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace pelvanor::model
