/*
 * Runs the start-model dialog: a layer table and a depth chart, both views of Model.
 * ComputeLayerStatistics loads the statistics and resets the layer count. After that, every edit
 * path (cell edit, paste, layer count, chart drag) changes Model and then calls FillColumns and
 * DrawLayerChart. filling_ keeps itemChanged from treating programmatic fills as user edits.
 * "Apply" stores Model.ComputeStartLayers() in Result before accepting.
 */
#include "model/ui/start_model_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/chart/chart_widget.h"
#include "platform/widgets/apply_by_button.h"

namespace pelvanor::model {

namespace {

// Also gives horizontal segments this much slack past their ends.
constexpr int kPickPixels = 2;  // how near a click must come to a curve segment

// Adds a series the chart keeps, styled as a plain 2-pixel curve with no markers and no legend
// entry.
template <class S>
S* AddCurve(chart::TChart* chart, chart::TColor colour) {
  auto& s = chart->AddSeries(std::make_unique<S>());
  s.SeriesColor = colour;
  s.Pen.Color = colour;
  s.Pen.Width = 2;
  s.Pointer.Visible = false;
  s.ShowInLegend = false;
  return &s;
}

}  // namespace

Tconstrfrm::Tconstrfrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Start model and constraints");
  AdvStringGrid1 = new QTableWidget(0, kStartModelColumns, this);
  AdvStringGrid1->setHorizontalHeaderLabels({"#", "Z", "H", "P", "min", "max"});
  AdvStringGrid1->verticalHeader()->setVisible(false);
  AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(1, kMaxStartModelLayers);
  // The box's own caption, so that what it switches is readable and clicking the words toggles it.
  CheckBox1 = new QCheckBox("Set limites +/- ", this);
  CheckBox1->setChecked(true);
  Edit1 = new QLineEdit("0", this);
  Edit1->setMinimumWidth(80);
  SpeedButton1 = new QPushButton("Apply", this);

  Chart1 = new chart::TChart(this);
  Chart1->Title.Text = "Distribution p vs depth";
  Chart1->LeftAxis.Title.Caption = "z,m";
  Chart1->LeftAxis.Inverted = true;
  Chart1->Legend.Visible = false;
  Chart1->AllowZoom = false;
  Chart1->AllowPanning = chart::pmNone;
  Series1 = AddCurve<chart::TLineSeries>(Chart1, chart::clBlack);
  Series2 = AddCurve<chart::TLineSeries>(Chart1, chart::clRed);
  Series3 = AddCurve<chart::TLineSeries>(Chart1, chart::clBlue);
  // An invisible point series. It holds the two extent corners and serves for value-to-pixel
  // conversion.
  Series4 = AddCurve<chart::TPointSeries>(Chart1, chart::clNone);
  Chart1->OnBeforeDrawSeries = [this](QPainter& p) { DrawBands(p); };
  Chart1->OnMouseDown = [this](chart::TMouseButton, chart::TShiftState, int x, int y) { Chart1MouseDown(x, y); };
  Chart1->OnMouseMove = [this](chart::TShiftState, int x, int y) { Chart1MouseMove(x, y); };
  // Releasing any button ends a drag.
  Chart1->OnMouseUp = [this](chart::TMouseButton, chart::TShiftState, int, int) { DragMode = -1; };
  Chart1->setMinimumSize(320, 360);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("      Number of layers", this));
  controls->addWidget(SpinEdit1);
  controls->addWidget(CheckBox1);
  controls->addWidget(Edit1);
  controls->addStretch();
  controls->addWidget(SpeedButton1);
  auto* left = new QVBoxLayout;
  left->addLayout(controls);
  left->addWidget(AdvStringGrid1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(Chart1, 1);
  resize(900, 520);

  // Table rows are 0-based while Model rows are 1-based, hence the + 1.
  connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) AdvStringGrid1CellValidate(item->column(), item->row() + 1, item->text());
  });
  // The shortcut applies to the table and its children, including an open cell editor.
  auto* paste = new QShortcut(QKeySequence::Paste, AdvStringGrid1, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(paste, &QShortcut::activated, this, &Tconstrfrm::PasteClipboard);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &Tconstrfrm::SpinEdit1Change);
  // The box and the edit write straight into Model.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { Model.BoundsOn = on; });
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Model.BoundText = t.toStdString(); });
  connect(SpeedButton1, &QPushButton::clicked, this, &Tconstrfrm::SpeedButton1Click);
  ApplyByButtonOnly(*this);  // "Apply" replaces the model's values: Enter in a field does not
}

void Tconstrfrm::ComputeLayerStatistics(const arararofdoubleM& source) {
  // The current controls go into Model first so the statistics use them. Model may rewrite
  // BoundText, so the edit is set again afterwards.
  Model.BoundsOn = CheckBox1->isChecked();
  Model.BoundText = Edit1->text().toStdString();
  Model.ComputeLayerStatistics(source);
  filling_ = true;
  Edit1->setText(QString::fromStdString(Model.BoundText));
  // Blocked signals keep the reset to one layer from going through SpinEdit1Change and
  // SetLayerCount.
  SpinEdit1->blockSignals(true);
  SpinEdit1->setValue(1);
  SpinEdit1->blockSignals(false);
  filling_ = false;
  FillColumns();
  DrawLayerChart();
}

// Items are updated in place: a cell is refilled while its own edit is still being handled.
void Tconstrfrm::FillRow(int row) {
  // row is 1-based, and table row row - 1 holds it.
  for (int c = 0; c < kStartModelColumns; ++c) {
    QTableWidgetItem* item = AdvStringGrid1->item(row - 1, c);
    if (!item) {
      item = new QTableWidgetItem;
      AdvStringGrid1->setItem(row - 1, c, item);
    }
    item->setText(QString::fromStdString(Model.CellText(c, row)));
    const Qt::ItemFlags flags = item->flags() | Qt::ItemIsEditable;
    // The editable flag is set or cleared on each fill, so a cell can change between editable and
    // fixed.
    item->setFlags(Model.CanEditCell(c, row) ? flags : flags & ~Qt::ItemIsEditable);
  }
}

void Tconstrfrm::FillColumns() {
  filling_ = true;
  // The row count is set first, so every row's items can be created.
  AdvStringGrid1->setRowCount(Model.StartModelLayerCount());
  for (int row = 1; row <= Model.StartModelLayerCount(); ++row) FillRow(row);
  filling_ = false;
}

void Tconstrfrm::DrawLayerChart() {
  // Points come in pairs per layer, so point i belongs to layer i / 2 (points 4 and 5 are layer
  // 2). On a bound curve, a layer with both limits missing gets colour clNone.
  auto fill = [this](chart::TLineSeries* s, const arofcomplexM& points, bool bound) {
    s->Clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int m = static_cast<int>(i / 2);
      const bool none = bound && Model.StartModelLowerLimits[m] == MissingValue &&
                        Model.StartModelUpperLimits[m] == MissingValue;
      s->AddXY(points[i].re, points[i].im, {}, none ? chart::clNone : chart::clDefault);
    }
  };
  fill(Series1, Model.ValueCurve(), false);
  fill(Series2, Model.LowerCurve(), true);
  fill(Series3, Model.UpperCurve(), true);
  // The two invisible corners set the range the axes cover.
  const auto [corner1, corner2] = Model.ChartExtent();
  Series4->Clear();
  Series4->AddXY(corner1.re, corner1.im);
  Series4->AddXY(corner2.re, corner2.im);
  Chart1->Repaint();
}

// The bands behind the curves, per mesh layer: minimum to maximum in yellow, the deviation band in
// blue, both 80 % transparent; the last layer reaches down to the axis maximum.
void Tconstrfrm::DrawBands(QPainter& painter) {
  const auto& s = Model.Statistics;
  const auto& depths = Model.StartModelDepths;
  // Needs one more depth than layer means, a top and a bottom per layer: 3 layers, 4 depths.
  if (s.LayerMeans.empty() || s.LayerMeans.size() + 1 != depths.size()) return;
  painter.save();
  painter.setPen(Qt::NoPen);
  auto band = [&](const arofdoubleM& from, const arofdoubleM& to, QColor colour) {
    // An alpha of 51 out of 255 is 20 % opacity.
    colour.setAlpha(51);
    for (std::size_t k = 0; k < from.size(); ++k) {
      // With 4 depths, k = 2 is the last layer, and its bottom is the axis maximum instead of
      // depths[3].
      const double bottom = k + 2 == depths.size() ? Chart1->LeftAxis.Maximum : depths[k + 1];
      // Series4 shares the chart's axes, so its conversion places the band under the curves.
      const QPointF a(Series4->CalcXPosValue(from[k]), Series4->CalcYPosValue(depths[k]));
      const QPointF b(Series4->CalcXPosValue(to[k]), Series4->CalcYPosValue(bottom));
      painter.fillRect(QRectF(a, b).normalized(), colour);
    }
  };
  band(s.LayerMinima, s.LayerMaxima, Qt::yellow);
  band(s.LayerLowBand, s.LayerHighBand, Qt::blue);
  painter.restore();
}

void Tconstrfrm::AdvStringGrid1CellValidate(int column, int row, const QString& text) {
  // Trimmed before Model sees it.
  Model.ValidateCell(column, row, text.trimmed().toStdString());
  FillColumns();  // a rejected cell shows its old text again; accepted edits update their neighbours
  DrawLayerChart();
}

// With no current row (-1), the first layer is used.
int Tconstrfrm::CurrentLayer() const { return std::max(AdvStringGrid1->currentRow(), 0); }

void Tconstrfrm::PasteClipboard() {
  const int column = AdvStringGrid1->currentColumn();
  if (column < 0) return;
  std::vector<std::string> lines;
  for (const QString& line : QApplication::clipboard()->text().split('\n')) {
    const QString cell = line.section('\t', 0, 0).trimmed();
    // Leading blank lines are skipped, and later ones are kept as empty cells. For example,
    // "\n5\t1\n\n7" gives "5", "", "7".
    if (!cell.isEmpty() || !lines.empty()) lines.push_back(cell.toStdString());
  }
  // Pasting starts at the current layer, 1-based, in the current column.
  Model.PasteColumn(column, CurrentLayer() + 1, lines);
  FillColumns();
  DrawLayerChart();
}

void Tconstrfrm::SpinEdit1Change(int count) {
  // Model may settle on a different count than asked. The box shows that count, or 1 for a request
  // of 1 or less, with its signals blocked to avoid re-entry.
  const int n = Model.SetLayerCount(count, CurrentLayer());
  SpinEdit1->blockSignals(true);
  SpinEdit1->setValue(count <= 1 ? 1 : n);
  SpinEdit1->blockSignals(false);
  FillColumns();
  DrawLayerChart();
}

void Tconstrfrm::SpeedButton1Click() {
  // Result is set before accept, so it is ready when exec returns.
  Result = Model.ComputeStartLayers();
  accept();
}

// The curve segment under a pixel: within 2 pixels of a vertical segment (mode 0, a layer's value
// or bound moved sideways), else of a horizontal one (mode 1, the boundary below a layer).
Tconstrfrm::Pick Tconstrfrm::PickSegment(int x, int y) const {
  // c is 0 for values, 1 for lower and 2 for upper limits, the same order as curves in
  // Chart1MouseMove.
  const chart::TLineSeries* curves[] = {Series1, Series2, Series3};
  for (int mode : {0, 1})
    for (int c = 0; c < 3; ++c) {
      const auto* s = curves[c];
      for (int i = 0; i + 1 < s->Count(); ++i) {
        // Even segments are a layer's vertical side. Odd ones are the step to the next layer, so i
        // = 3 picks the boundary above layer 2 and returns index 2.
        const int x1 = s->CalcXPos(i), x2 = s->CalcXPos(i + 1), y1 = s->CalcYPos(i), y2 = s->CalcYPos(i + 1);
        const bool vertical = i % 2 == 0;
        // All curves are tried for vertical segments before any horizontal one, so a vertical
        // segment wins where both are near.
        if (mode == 0 && vertical && std::abs(x - x1) <= kPickPixels && y >= std::min(y1, y2) && y <= std::max(y1, y2))
          return {0, c, i / 2};
        if (mode == 1 && !vertical && std::abs(y - y1) <= kPickPixels && x >= std::min(x1, x2) - kPickPixels &&
            x <= std::max(x1, x2) + kPickPixels)
          return {1, c, i / 2 + 1};
      }
    }
  // Nothing within reach returns the default Pick.
  return {};
}

void Tconstrfrm::Chart1MouseDown(int x, int y) {
  const Pick pick = PickSegment(x, y);
  DragMode = pick.mode, DragSeries = pick.series, DragIndex = pick.index;
}

void Tconstrfrm::Chart1MouseMove(int x, int y) {
  if (DragMode < 0) {  // over a curve: the cursor shows which way it can be dragged
    const int mode = PickSegment(x, y).mode;
    Chart1->setCursor(mode == 0 ? Qt::SizeHorCursor : mode == 1 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  bool changed = false;
  // The pointer's pixel is converted to a value or a depth. The axis maximum bounds a dragged
  // boundary.
  if (DragMode == 0)
    changed = Model.DragValue(DragSeries, DragIndex, Chart1->BottomAxis.CalcPosPoint(x));
  else if (DragMode == 1)
    changed = Model.DragBoundary(DragIndex, Chart1->LeftAxis.CalcPosPoint(y), Chart1->LeftAxis.Maximum);
  // An unchanged model skips the refill and redraw.
  if (!changed) return;
  const auto& h = Chart1->BottomAxis;
  const auto& v = Chart1->LeftAxis;
  // The axis range is saved to detect whether the redraw rescaled it.
  const double before[] = {h.Minimum, h.Maximum, v.Minimum, v.Maximum};
  FillColumns();
  DrawLayerChart();
  Chart1->repaint();  // lays the axes out for the new curves now
  const double after[] = {h.Minimum, h.Maximum, v.Minimum, v.Maximum};
  if (std::equal(std::begin(before), std::end(before), std::begin(after))) return;
  // The axes were rescaled: the pointer follows the dragged point so that the drag goes on under it.
  QPoint pointer(x, y);
  // After the repaint, Series4 converts the dragged value or the layer top back to the new pixel.
  if (DragMode == 0) {
    const arofdoubleM* curves[] = {&Model.StartModelValues, &Model.StartModelLowerLimits, &Model.StartModelUpperLimits};
    pointer.setX(Series4->CalcXPosValue((*curves[DragSeries])[DragIndex]));
  } else {
    pointer.setY(Series4->CalcYPosValue(Model.StartModelTops[DragIndex]));
  }
  QCursor::setPos(Chart1->mapToGlobal(pointer));
}

}  // namespace pelvanor::model
