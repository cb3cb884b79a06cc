/*
 * Builds the "Program setup" dialog over the inversion settings held by its context. LoadSettings
 * fills the widgets from a SetupView for the active field, View reads them back as raw text, and
 * Apply checks them with SetupRefusal before storing. A filling_ flag marks programmatic updates,
 * so the method and grid-cell handlers do not act on them. The cell-grouping grid mirrors the
 * context's LayerGrouping list one row per layer, and each change refreshes the grid, the preview
 * count of cell groups and the status text. Settings is dereferenced unchecked, while the function
 * hooks are tested before this file calls them.
 */
#include "app/ui/setup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "numerics/number_text.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/refused_apply.h"

namespace {

// Editable, so a value outside the listed choices can be typed; with an empty list the box starts
// blank.
QComboBox* EditableCombo(const char* name, const QStringList& items) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->setEditable(true);
  box->addItems(items);
  return box;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Two tabs, Inversion and Options, with Options shown first; the Cancel button is created hidden,
// so Apply is the visible way out.
TSetupForm::TSetupForm(Context context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
  setObjectName("SetupForm");
  setWindowTitle("Program setup");
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget;
  layout->addWidget(Pages);

  auto* inversion = new QWidget;
  auto* inv = new QFormLayout(inversion);
  ComboBox6 = EditableCombo("ComboBox6", {"0.005", "0.01", "0.02", "0.05", "0.1", "0.2"});
  ComboBox6->setToolTip("Larger for noisy data, smaller for less noisy data.");
  inv->addRow(" Smoothing factor", ComboBox6);
  ComboBox10 = new QComboBox;
  ComboBox10->setObjectName("ComboBox10");
  ComboBox10->addItems({"Smoothness constrained", "Occam", "Marquardt", "Blocks", "Focused"});
  inv->addRow("  Inversion", ComboBox10);
  GroupBox2 = new QGroupBox("Focusing parameters");
  GroupBox2->setObjectName("GroupBox2");
  auto* focus = new QFormLayout(GroupBox2);
  Edit3 = new QLineEdit;
  Edit3->setObjectName("Edit3");
  Edit3->setToolTip(
      "Used for focused inversion only: 0.1 - 1 for models with high-contrast boundaries, 0.01 - 0.1 otherwise. "
      "R(i)=(m[i]-m[j])^2/((m[i]-m[j])^2 +ft^2)");
  focus->addRow(" Threshold", Edit3);
  Edit1 = new QLineEdit;
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip("Controls the compactness of anomalies; larger values (0.3-1) make objects small. Range 0..1.");
  focus->addRow(" Sharpness", Edit1);
  inv->addRow(GroupBox2);
  auto* stop = new QGroupBox("Stop criteria");
  auto* stopRow = new QHBoxLayout(stop);
  CheckBox1 = new QCheckBox("        Iterations");
  CheckBox1->setObjectName("CheckBox1");
  SpinEdit3 = new QSpinBox;
  SpinEdit3->setObjectName("SpinEdit3");
  SpinEdit3->setRange(1, 150);
  SpinEdit3->setToolTip("Maximum number of iterations of the nonlinear inversion.");
  stopRow->addWidget(CheckBox1);
  stopRow->addWidget(SpinEdit3);
  inv->addRow(stop);
  ComboBox12 = new QComboBox(this);  // in no layout: the form owns it so it is freed with the form
  ComboBox12->setObjectName("ComboBox12");
  ComboBox12->addItems({"Own", "Other"});
  ComboBox12->hide();  // hidden, with its hidden label " Construct from"
  Pages->addTab(inversion, "Inversion");

  auto* options = new QWidget;
  auto* opt = new QFormLayout(options);
  auto* model = new QGroupBox("Model");
  auto* modelForm = new QFormLayout(model);
  ComboBox1 = EditableCombo("ComboBox1", {});
  ComboBox1->setToolTip("Parameter values below the minimum are trimmed off during the inversion.");
  ComboBox2 = EditableCombo("ComboBox2", {});
  ComboBox2->setToolTip("Parameter values above the maximum are trimmed off during the inversion.");
  MinLabel = new QLabel(" Min par");
  MaxLabel = new QLabel(" Max par");
  modelForm->addRow(MinLabel, ComboBox1);
  modelForm->addRow(MaxLabel, ComboBox2);
  Label1 = new QLabel("Units");
  modelForm->addRow(Label1);
  opt->addRow(model);
  ComboBox4 = EditableCombo("ComboBox4", {"1", "0.5", "0.1", "2", "10"});
  ComboBox4->setToolTip("Larger than 1 for strong lateral variation, smaller than 1 for a layered earth.");
  Shape1 = new QWidget;
  Shape1->setObjectName("Shape1");
  Shape1->setStyleSheet("background: transparent; border: 1px solid black; border-radius: 10px;");
  auto* ratioRow = new QHBoxLayout;
  ratioRow->addWidget(ComboBox4);
  ratioRow->addWidget(Shape1);
  opt->addRow(" Smoothness ratio", ratioRow);
  CheckBox15 = new QCheckBox(" Cell grouping");
  CheckBox15->setObjectName("CheckBox15");
  CheckBox15->setToolTip("Check  this option ON for very large models to decrease cell number.");
  opt->addRow(CheckBox15);
  AdvStringGrid1 = new QTableWidget(2, 4);
  AdvStringGrid1->setObjectName("AdvStringGrid1");
  AdvStringGrid1->setHorizontalHeaderLabels({"Layer", "X", "Y", "Z"});
  AdvStringGrid1->verticalHeader()->hide();
  AdvStringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  AdvStringGrid1->setToolTip("Sets up the inversion mesh; a right click sets the values for all layers below.");
  opt->addRow(AdvStringGrid1);
  Pages->addTab(options, "Options");
  Pages->setCurrentIndex(1);

  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton("Apply");
  apply->setObjectName("abcPicBtn1");
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("abcPicBtn2");
  cancel->hide();
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(apply, &QPushButton::clicked, this, &TSetupForm::abcPicBtn1Click);
  connect(cancel, &QPushButton::clicked, this, &TSetupForm::abcPicBtn2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TSetupForm::CheckBox1Click);
  connect(ComboBox4, &QComboBox::currentTextChanged, this, &TSetupForm::ComboBox4Change);
  connect(ComboBox10, &QComboBox::currentIndexChanged, this, &TSetupForm::ComboBox10Change);
  connect(CheckBox15, &QCheckBox::clicked, this, &TSetupForm::CheckBox15Click);
  connect(AdvStringGrid1, &QTableWidget::cellChanged, this, &TSetupForm::AdvStringGrid1CellValidate);
  // A right click outside any cell gives an invalid index and does nothing; on a cell it goes to
  // AdvStringGrid1MouseDown.
  connect(AdvStringGrid1, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const QModelIndex index = AdvStringGrid1->indexAt(pos);
    if (index.isValid()) AdvStringGrid1MouseDown(index.row(), index.column());
  });
}

// Field 1 gets density choices and units, and any other field, including 0 when no ActiveField
// hook is set, gets susceptibility ones. The min and max lists are refilled for the field before
// the stored texts are put in.
void TSetupForm::LoadSettings() {
  const InversionSettings& s = *ctx_.Settings;
  const int f = ctx_.ActiveField ? ctx_.ActiveField() : 0;
  const SetupView v = LoadSetup(s, f);
  // Set while filling, so the currentIndexChanged from ComboBox10 below returns at once instead of
  // writing a method into the settings.
  filling_ = true;
  Edit3->setText(Text(v.Threshold));
  Edit1->setText(Text(v.Sharpness));
  SpinEdit3->setValue(v.Iterations);
  ComboBox12->setCurrentIndex(v.StartModelFrom == 1 ? 1 : 0);
  CheckBox1->setChecked(v.StopByIterations);
  ComboBox1->clear();
  ComboBox2->clear();
  if (f == 1) {
    ComboBox1->addItems({"-0.01", "-0.1", "-1", "-10"});
    ComboBox2->addItems({"0.01", "0.1", "1", "10"});
    MinLabel->setText(" Min density");
    MaxLabel->setText(" Max density");
    Label1->setText("Units: g/cm^3");
  } else {
    ComboBox1->addItems({"-1", "-10", "-100", "-1000"});
    ComboBox2->addItems({"1", "10", "100", "1000"});
    MinLabel->setText(" Min susceptiability");
    MaxLabel->setText(" Max susceptiability");
    Label1->setText("Units: SGS*10^(-4)");
  }
  ComboBox1->setEditText(Text(v.MinParameter));
  ComboBox2->setEditText(Text(v.MaxParameter));
  ComboBox6->setEditText(Text(v.SmoothingFactor));
  // A stored method outside the list's five items falls back to index 0, "Smoothness constrained".
  ComboBox10->setCurrentIndex(v.Method >= 0 && v.Method < ComboBox10->count() ? v.Method : 0);
  ComboBox4->setEditText(Text(v.SmoothnessRatio));
  // Ticked only when the grouping list exists and is not empty.
  CheckBox15->setChecked(ctx_.LayerGrouping && !ctx_.LayerGrouping->empty());
  filling_ = false;
  // These run after filling_ is cleared, since ComboBox10Change would otherwise return without
  // enabling anything; ComboBox4Change is not guarded and so has already run once during the fill.
  SpinEdit3->setEnabled(CheckBox1->isChecked());
  ComboBox4Change();
  ComboBox10Change();
}

// Texts are taken as typed, without parsing; SetupRefusal does the checking.
SetupView TSetupForm::View() const {
  SetupView v;
  v.Threshold = Edit3->text().toStdString();
  v.Sharpness = Edit1->text().toStdString();
  v.Iterations = SpinEdit3->value();
  v.StartModelFrom = ComboBox12->currentIndex();
  v.StopByIterations = CheckBox1->isChecked();
  v.MinParameter = ComboBox1->currentText().toStdString();
  v.MaxParameter = ComboBox2->currentText().toStdString();
  v.SmoothingFactor = ComboBox6->currentText().toStdString();
  v.Method = ComboBox10->currentIndex();
  v.SmoothnessRatio = ComboBox4->currentText().toStdString();
  return v;
}

// Uses field 0 when there is no ActiveField hook, the same default as LoadSettings.
void TSetupForm::StoreSettings() { StoreSetup(View(), *ctx_.Settings, ctx_.ActiveField ? ctx_.ActiveField() : 0); }

// Without a ShowError hook, a warning box titled with the dialog's title is shown instead.
void TSetupForm::ShowError(const std::string& message) {
  if (ctx_.ShowError)
    ctx_.ShowError(message);
  else
    pelvanor::ShowPlainMessage(this, QMessageBox::Warning, windowTitle(), Text(message));
}

void TSetupForm::abcPicBtn1Click() {
  // A value refused is named, and nothing is stored until every value is right.
  const int field = ctx_.ActiveField ? ctx_.ActiveField() : 0;
  const std::string refusal = SetupRefusal(View(), field);
  // Stores only when SetupRefusal returned no text, then reloads so the fields show what the
  // settings now hold.
  if (refusal.empty()) {
    StoreSettings();
    LoadSettings();
  }
  AcceptUnlessRefused(*this, refusal, ctx_.ShowError);
}

void TSetupForm::abcPicBtn2Click() { reject(); }

void TSetupForm::CheckBox1Click() { SpinEdit3->setEnabled(CheckBox1->isChecked()); }

void TSetupForm::ComboBox4Change() {
  const double r = pelvanor::ParseNumber(ComboBox4->currentText().toStdString(), true, 0.001, 100);
  if (pelvanor::IsMissing(r)) return;
  const int width = r > 1 ? static_cast<int>(std::nearbyint(20 / r)) : 20;
  const int height = r > 1 ? 20 : static_cast<int>(std::nearbyint(20 * r));
  Shape1->setFixedSize(std::max(width, 1), std::max(height, 1));
}

void TSetupForm::ComboBox10Change() {
  // Skips the signal raised while LoadSettings fills the box; LoadSettings calls this again
  // afterwards.
  if (filling_) return;
  const int method = ComboBox10->currentIndex();
  // The focusing group is also enabled for any method when the settings' RobustNorm is set.
  GroupBox2->setEnabled(method == kMethodFocused || ctx_.Settings->RobustNorm);
  ComboBox6->setEnabled(method == kMethodOccam || method == kMethodFocused);
  ComboBox10->setToolTip(Text(MethodHint(method)));
  const bool both = ctx_.BothParametersEnabled && ctx_.BothParametersEnabled();
  // ComboBox12 is editable only with both parameters enabled and for the Blocks or Focused method;
  // without both, it drops back to index 0 ("Own").
  ComboBox12->setEnabled(both && (method == kMethodBlocks || method == kMethodFocused));
  if (!both) ComboBox12->setCurrentIndex(0);
  // A new method is written into the settings at once, before Apply, and the grouping preview is
  // redone for it.
  if (method != ctx_.Settings->InversionMethod) {
    ChooseMethod(method, *ctx_.Settings);
    RefreshGrouping();
  }
}

void TSetupForm::CheckBox15Click() {
  // Without observed data the box is unticked right away, and unticking empties the grouping.
  if (!(ctx_.HasObservedData && ctx_.HasObservedData())) CheckBox15->setChecked(false);
  if (!CheckBox15->isChecked() && ctx_.LayerGrouping) ctx_.LayerGrouping->clear();
  ResetGrouping();
  RefreshGrouping();
}

// Enables the grid only with observed data and the box ticked. When on, a grouping whose size
// differs from the layer count is replaced by DefaultGrouping; when off, the grouping is emptied.
void TSetupForm::ResetGrouping() {
  const bool on = ctx_.HasObservedData && ctx_.HasObservedData() && CheckBox15->isChecked();
  AdvStringGrid1->setEnabled(on);
  if (!ctx_.LayerGrouping) return;
  const std::size_t layers = ctx_.LayerCount ? ctx_.LayerCount() : 0;
  if (!on)
    ctx_.LayerGrouping->clear();
  else if (ctx_.LayerGrouping->size() != layers)
    *ctx_.LayerGrouping = DefaultGrouping(layers);
}

void TSetupForm::RefreshGrouping() {
  // Does nothing without observed data or a grouping list, so the grid and status text then keep
  // what they showed.
  if (!(ctx_.HasObservedData && ctx_.HasObservedData()) || !ctx_.LayerGrouping) return;
  if (CheckBox15->isChecked()) {
    const std::size_t layers = ctx_.LayerCount ? ctx_.LayerCount() : 0;
    if (ctx_.LayerGrouping->size() != layers) *ctx_.LayerGrouping = DefaultGrouping(layers);
  }
  FillGrid();
  // Without a PreviewGroups hook, CellGroupCount keeps its previous value in the status text.
  if (ctx_.PreviewGroups) CellGroupCount = ctx_.PreviewGroups(ComboBox10->currentIndex());
  if (ctx_.SetStatusText)
    ctx_.SetStatusText((ctx_.StatusSummary ? ctx_.StatusSummary() : std::string()) + std::to_string(CellGroupCount) +
                       " params " + (ctx_.MemoryEstimate ? ctx_.MemoryEstimate() : std::string()));
}

void TSetupForm::FillGrid() {
  filling_ = true;
  const std::vector<LayerGroup>& g = *ctx_.LayerGrouping;
  // Keeps at least one row even for an empty grouping; cell edits in a row beyond the grouping are
  // then ignored by AdvStringGrid1CellValidate.
  AdvStringGrid1->setRowCount(static_cast<int>(std::max<std::size_t>(1, g.size())));
  for (std::size_t i = 0; i < g.size(); ++i) {
    const int row = static_cast<int>(i);
    // Layer and group are shown one-based; AdvStringGrid1CellValidate subtracts one from the group
    // column when reading it back.
    const int values[] = {row + 1, g[i].x, g[i].y, g[i].group + 1};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(QString::number(values[c]));
      item->setTextAlignment(Qt::AlignCenter);
      // The layer-number column is read-only, so only the X, Y and group columns reach the
      // validator.
      if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      AdvStringGrid1->setItem(row, c, item);
    }
  }
  filling_ = false;
}

void TSetupForm::AdvStringGrid1CellValidate(int row, int column) {
  // Ignores the cellChanged signals that FillGrid's own setItem calls raise, and rows past the
  // grouping's end.
  if (filling_ || !ctx_.LayerGrouping || row < 0 || static_cast<std::size_t>(row) >= ctx_.LayerGrouping->size()) return;
  const QString text = AdvStringGrid1->item(row, column)->text();
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  const std::size_t layer = static_cast<std::size_t>(row);
  if (!ok) {
    // Refilling first puts the stored value back in the cell before the error is shown, so the
    // grid never keeps text that is not an integer.
    RefreshGrouping();  // the cell shows the stored value again
    ShowError(NotAnIntegerMessage(text.toStdString()));
    return;
  }
  if (column == 1) SetGroupXSize(*ctx_.LayerGrouping, layer, value);
  if (column == 2) SetGroupYSize(*ctx_.LayerGrouping, layer, value);
  if (column == 3) SetLayerGroup(*ctx_.LayerGrouping, layer, value - 1);
  RefreshGrouping();
}

void TSetupForm::AdvStringGrid1MouseDown(int row, int column) {
  // Only the X and Y columns take the right-click width dialog, and only for rows within the
  // grouping.
  if ((column != 1 && column != 2) || !ctx_.LayerGrouping || static_cast<std::size_t>(row) >= ctx_.LayerGrouping->size())
    return;
  std::vector<LayerGroup>& g = *ctx_.LayerGrouping;
  const int current = column == 1 ? g[row].x : g[row].y;
  bool ok = false;
  // The width dialog starts at the cell's current value and allows whole numbers 1 to 19; a cancel
  // changes nothing.
  const int size = QInputDialog::getInt(this, "Set widths", "", current, 1, 19, 1, &ok);
  if (!ok) return;
  // The last argument tells SetWidthsDownFrom whether the X or the Y width is being set, starting
  // from the clicked row.
  SetWidthsDownFrom(g, static_cast<std::size_t>(row), size, column == 1);
  RefreshGrouping();
}

void TSetupForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const std::size_t layers = ctx_.LayerCount ? ctx_.LayerCount() : 0;
  // When the grouping is ticked but no longer matches the layer count, it is reset before the grid
  // is refreshed, so the grid never shows rows for layers that do not exist.
  if (ctx_.LayerGrouping && CheckBox15->isChecked() && ctx_.LayerGrouping->size() != layers) ResetGrouping();
  RefreshGrouping();
}
