/*
 * Implements the level-editing dialog and its "Automatic" helper. Tcontsetfrm keeps the levels in
 * Table and shows them through FillGrid, which rebuilds every grid row with each level multiplied
 * by ValueFactor. Typed levels flow back through the itemChanged handler and CellValidate, divided
 * by ValueFactor again. The two colour columns carry no text: ColourCellDelegate reads Table by
 * reference and paints them, so a colour change only needs a viewport repaint. All dialogs are
 * reached through the std::function hooks set in the constructor, which tests can replace.
 */
#include "views2d/ui/contour_levels_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "numerics/file_replace.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"
#include "views2d/ui/palette_form.h"
#include "platform/widgets/file_dialogs.h"

namespace pelvanor::views2d {

namespace {

QColor Colour(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

// Paints the colour columns: the two bands around a level, and the isoline as a line.
class ColourCellDelegate : public QStyledItemDelegate {
 public:
  // Holds a reference to the form's Table, so painting always shows the current colours; the form
  // owns both the table and the delegate.
  ColourCellDelegate(const structlev& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int i = index.row();
    if (table_.LineColors.empty()) return;
    const QRect r = option.rect;
    // Row i shows FillColors[i] in its upper half and FillColors[i + 1] in its lower half, the
    // bands on either side of level i; a row without an i + 1 entry paints nothing in this column.
    if (index.column() == Tcontsetfrm::colFill && i + 1 < static_cast<int>(table_.FillColors.size())) {
      painter->fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 2), Colour(table_.FillColors[i]));
      painter->fillRect(QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2),
                        Colour(table_.FillColors[i + 1]));
    } else if (index.column() == Tcontsetfrm::colLine && i < static_cast<int>(table_.LineColors.size())) {
      painter->save();
      painter->setPen(QPen(Colour(table_.LineColors[i]), 2));
      painter->drawLine(r.left() + 4, r.center().y(), r.right() - 4, r.center().y());
      painter->restore();
    }
  }

 private:
  const structlev& table_;
};

}  // namespace

Tmimalevfrm::Tmimalevfrm(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Automatic");
  auto* form = new QFormLayout(this);
  Edit3 = new QLineEdit(this);
  Edit1 = new QLineEdit(this);
  CheckBox1 = new QCheckBox(this);
  form->addRow("  Minimal value", Edit3);
  form->addRow("  Maximal value", Edit1);
  form->addRow("  Logarithmic", CheckBox1);
  Button1 = new QPushButton("Apply", this);
  form->addRow(Button1);
  connect(Button1, &QPushButton::clicked, this, [this] { AcceptUnlessRefused(*this, Refusal(), ShowRefusal); });
}

std::string Tmimalevfrm::Refusal() const {
  const std::string lo = Edit3->text().toStdString(), hi = Edit1->text().toStdString();
  const bool logarithmic = CheckBox1->isChecked();
  // With Logarithmic checked, the minimum's lower bound becomes 0 instead of minus infinity.
  std::string refusal = FirstFieldRefusal(
      {{"Minimal value", lo, logarithmic ? 0 : -HUGE_VAL, HUGE_VAL, "0", {}, logarithmic}, {"Maximal value", hi}});
  // Runs only after both fields parse, because the minimum's parsed value becomes the lower bound
  // for the maximum.
  if (refusal.empty()) refusal = FieldRefusal({"Maximal value", hi, ParseNumber(lo), HUGE_VAL, lo, {}, true});
  return refusal;
}

Tcontsetfrm::Tcontsetfrm(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Edit levels");
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setText("Load");
  SpeedButton2->setToolTip("Load levels from file");
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText("Save");
  SpeedButton1->setToolTip("Save levels to file");
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton1);
  buttons->addStretch();
  layout->addLayout(buttons);
  AdvStringGrid1 = new QTableWidget(0, 5, this);
  AdvStringGrid1->setHorizontalHeaderLabels({"#", "C_color", "L_color", "Level", "L_visible"});
  AdvStringGrid1->verticalHeader()->setVisible(false);
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(21);
  // Each colour column gets its own delegate, and both read the same Table.
  AdvStringGrid1->setItemDelegateForColumn(colFill, new ColourCellDelegate(Table, this));
  AdvStringGrid1->setItemDelegateForColumn(colLine, new ColourCellDelegate(Table, this));
  AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  AdvStringGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  AdvStringGrid1->setMouseTracking(true);
  layout->addWidget(AdvStringGrid1);
  resize(420, 480);

  ChooseColor = [this](TColor& colour) {
    const QColor chosen = QColorDialog::getColor(Colour(colour), this);
    // A cancelled dialog returns false and leaves colour untouched.
    if (!chosen.isValid()) return false;
    colour = MakeTColor(chosen.red(), chosen.green(), chosen.blue());
    return true;
  };
  OpenLevelFileName = [this] {
    return pelvanor::ChooseOpenFileName(this, {}, "Level files[*.lvl, *.clr] (*.lvl *.lev *.clr)");
  };
  SaveLevelFileName = [this] { return pelvanor::ChooseSaveFileName(this, {}, "Levels files (*.lvl)"); };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(this, QMessageBox::Warning, "Edit levels", text);
  };
  ShowAutomatic = [](Tmimalevfrm& form) { return form.exec() == QDialog::Accepted; };
  EditPalette = [this](TGradPalette& palette) {
    // The palette dialog edits the palette in place.
    Tgradfrmsetup form(this);
    // The palette is edited in place; HeaderRightClick recomputes the table's colours from it
    // afterwards.
    form.Palette = &palette;
    form.ShowPalette();
    form.exec();
  };

  connect(SpeedButton1, &QToolButton::clicked, this, &Tcontsetfrm::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &Tcontsetfrm::SpeedButton2Click);
  connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Items created by FillGrid also raise itemChanged; the filling_ flag keeps them from being
    // written back as user edits.
    if (filling_) return;
    // Grid rows are 0-based, while CellValidate and the table helpers take 1-based rows.
    const int row = item->row() + 1;
    if (item->column() == colLevel) {
      if (!CellValidate(row, item->text())) RefuseLevel(item->text());
    } else if (item->column() == colVisible && row - 1 < static_cast<int>(Table.LineVisible.size())) {
      // A checkbox state is written back only for rows that LineVisible covers.
      Table.LineVisible[row - 1] = item->checkState() == Qt::Checked;
    }
  });
  connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { GridMouse(pos); });
  QHeaderView* header = AdvStringGrid1->horizontalHeader();
  connect(header, &QWidget::customContextMenuRequested, this,
          [this, header](const QPoint& pos) { HeaderRightClick(header->logicalIndexAt(pos)); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == colVisible) SetAllLinesVisible(true);
  });
  connect(AdvStringGrid1, &QTableWidget::cellEntered, this, [this](int, int column) {
    // The tooltip follows the hovered column, which needs the mouse tracking turned on above.
    AdvStringGrid1->setToolTip(column == colFill || column == colLine ? "Use right click to set specific color" : "");
  });
  header->setToolTip("Use right click for palette setup");
}

void Tcontsetfrm::FillGrid() {
  filling_ = true;
  const int count = static_cast<int>(Table.Levels.size());
  AdvStringGrid1->setRowCount(count);
  for (int r = 0; r < count; ++r) {
    const auto item = [&](int column, const QString& text, bool editable) {
      auto* cell = new QTableWidgetItem(text);
      cell->setTextAlignment(Qt::AlignCenter);
      if (!editable) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
      AdvStringGrid1->setItem(r, column, cell);
      return cell;
    };
    item(colNumber, QString::number(r + 1), false);
    item(colFill, {}, false);
    item(colLine, {}, false);
    // Levels are shown scaled: a stored 0.25 with ValueFactor 1000 appears as 250, formatted by
    // FormatNumber.
    item(colLevel, QString::fromStdString(FormatNumber(Table.Levels[r] * ValueFactor, 1, 1)), true);
    QTableWidgetItem* visible = item(colVisible, {}, false);
    visible->setFlags(visible->flags() | Qt::ItemIsUserCheckable);
    // Rows beyond the end of LineVisible show as checked.
    const bool shown = r >= static_cast<int>(Table.LineVisible.size()) || Table.LineVisible[r];
    visible->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
  // Repaints the delegate-drawn colour columns, whose cells hold no data of their own.
  AdvStringGrid1->viewport()->update();
}

bool Tcontsetfrm::CellValidate(int row, const QString& text) {
  const double value = ParseNumber(text.toStdString());
  // Refuses rows outside 1..count, text that parses to a missing value, and a zero factor, which
  // would divide by zero below.
  if (row < 1 || row > static_cast<int>(Table.Levels.size()) || IsMissing(value) || ValueFactor == 0) return false;
  // Example: 250 typed with ValueFactor 1000 stores 0.25.
  Table.Levels[row - 1] = value / ValueFactor;
  UserEdited = true;
  return true;
}

void Tcontsetfrm::RefuseLevel(const QString& typed) {
  // Refilling first puts the stored level back in place of the refused text before the message
  // appears.
  FillGrid();
  ShowIfRefused(*this, FieldRefusal({"Level", typed.toStdString()}),
                [this](const std::string& refusal) { ShowMessage(QString::fromStdString(refusal)); });
}

void Tcontsetfrm::SetAllLinesVisible(bool visible) {
  std::fill(Table.LineVisible.begin(), Table.LineVisible.end(), visible);
  FillGrid();
}

void Tcontsetfrm::EditCellColour(int row, int column, bool upperHalf) {
  if (row < 1) return;
  TColor* colour = nullptr;
  if (column == colLine && row - 1 < static_cast<int>(Table.LineColors.size())) colour = &Table.LineColors[row - 1];
  // Matches the delegate: for row 3, the upper half edits FillColors[2] and the lower half edits
  // FillColors[3].
  const int band = upperHalf ? row - 1 : row;
  if (column == colFill && band < static_cast<int>(Table.FillColors.size())) colour = &Table.FillColors[band];
  // Out-of-range rows and columns other than the two colour ones choose nothing, yet the repaint
  // below still runs.
  if (colour) ChooseColor(*colour);
  AdvStringGrid1->viewport()->update();
}

void Tcontsetfrm::GridMouse(const QPoint& pos) {
  const QModelIndex index = AdvStringGrid1->indexAt(pos);
  if (!index.isValid()) return;
  const QRect cell = AdvStringGrid1->visualRect(index);
  // Converts to a 1-based row; a click above the cell's vertical centre counts as the upper half.
  EditCellColour(index.row() + 1, index.column(), pos.y() < cell.center().y());
}

void Tcontsetfrm::HeaderRightClick(int column) {
  const int count = static_cast<int>(Table.Levels.size());
  switch (column) {
    case colVisible: SetAllLinesVisible(false); break;
    case colLevel: AutomaticLevelsClick(); break;
    case colLine:
      if (Table.LinePalette) {
        EditPalette(*Table.LinePalette);
        // After the palette dialog, the line colours are resampled from it as count - 1 entries;
        // the fill colours below are resampled as count entries.
        Table.LineColors = Table.LinePalette->GetColors(count - 1);
      }
      break;
    case colFill:
      if (Table.FillPalette) {
        EditPalette(*Table.FillPalette);
        Table.FillColors = Table.FillPalette->GetColors(count);
      }
      break;
    default: break;
  }
  AdvStringGrid1->viewport()->update();
}

// Does nothing for an empty table, since the fields are prefilled from its first and last level.
void Tcontsetfrm::AutomaticLevelsClick() {
  if (Table.Levels.empty()) return;
  Tmimalevfrm form(this);
  form.Edit3->setText(QString::fromStdString(FormatNumber(Table.Levels.front() * ValueFactor, 1, 1)));
  form.Edit1->setText(QString::fromStdString(FormatNumber(Table.Levels.back() * ValueFactor, 1, 1)));
  // A cancelled "Automatic" or a zero factor leaves the levels unchanged.
  if (!ShowAutomatic(form) || ValueFactor == 0) return;
  const double lo = ParseNumber(form.Edit3->text().toStdString()), hi = ParseNumber(form.Edit1->text().toStdString());
  // Typed bounds are divided back by ValueFactor, except missing values, which pass through as
  // they are; when AutomaticLevels returns false, the table is not marked as edited.
  if (!AutomaticLevels(Table.Levels, IsMissing(lo) ? lo : lo / ValueFactor, IsMissing(hi) ? hi : hi / ValueFactor,
                       form.CheckBox1->isChecked()))
    return;
  UserEdited = true;
  FillGrid();
}

bool Tcontsetfrm::LoadLevelFile(const QString& path, std::string& error) {
  // Qualified to call the namespace-level loader rather than this member; on success the palettes
  // are rebuilt from the loaded colours and the grid is refilled.
  if (!views2d::LoadLevelFile(path.toStdString(), ValueFactor, Table, error)) return false;
  PalettesFromColors(Table);
  FillGrid();
  return true;
}

bool Tcontsetfrm::SaveLevelFile(const QString& path, std::string& error) const {
  // Writes the text produced by LevelTableFileText, with ValueFactor passed along, through
  // WriteFileAtomically.
  return WriteFileAtomically(path.toStdString(), LevelTableFileText(Table, ValueFactor), error);
}

void Tcontsetfrm::SpeedButton2Click() {
  const QString name = OpenLevelFileName();
  if (name.isEmpty()) return;
  std::string error;
  if (!LoadLevelFile(name, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  // UserEdited is set only after a load succeeds; a cancelled name or a refused file leaves it as
  // it was.
  UserEdited = true;
  AdvStringGrid1->viewport()->update();
}

void Tcontsetfrm::SpeedButton1Click() {
  QString name = SaveLevelFileName();
  if (name.isEmpty()) return;
  // The chosen name is passed through NameWithExtension with ".lvl" before the write.
  name = QString::fromStdString(NameWithExtension(name.toStdString(), ".lvl"));
  std::string error;
  if (!SaveLevelFile(name, error)) ShowMessage(QString::fromStdString(error));
}

}  // namespace pelvanor::views2d
