/*
 * Builds the reduced editors as modal dialogs with form layouts, filled from the current chart,
 * axis or series values and written back only when closed with OK. Both ShowAxisEditor overloads
 * share EditAxis, which takes an optional "Axis behind" flag and whether to offer "Draw ruler".
 * The axis and title dialogs use TitleEdit, which redraws a markup preview image on every
 * keystroke. The chart-bound entry points repaint the chart after an accepted edit, the series
 * editor only when its parent is a TChart.
 */
#include "chartext/ui/reduced_editors.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "chartext/markup_painter.h"
#include "platform/chart/chart_series.h"

namespace pelvanor::chartext::ui {

using namespace chart;

namespace {

// Compared by address; any axis other than left, right and top is captioned as the bottom axis.
QString AxisCaption(TChart& chart, const TChartAxis& axis) {
  if (&axis == &chart.LeftAxis) return "Left axis edit";
  if (&axis == &chart.RightAxis) return "Right axis edit";
  if (&axis == &chart.TopAxis) return "Top axis edit";
  return "Bottom axis edit";
}

QDoubleSpinBox* NumberBox(double value) {
  auto* box = new QDoubleSpinBox;
  // A QDoubleSpinBox otherwise clamps to 0..99.99 with two decimals, which would change the axis
  // values shown and written back.
  box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
  box->setDecimals(6);
  box->setValue(value);
  return box;
}

QCheckBox* CheckBox(const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption);
  box->setChecked(checked);
  return box;
}

QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // exec returns Accepted only through OK; Cancel or closing the window rejects.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

// A title edit with the markup preview beneath it: white, the caption drawn at (10, 20).
QLineEdit* TitleEdit(QFormLayout& form, const std::string& caption, const TTeeFont& font) {
  auto* edit = new QLineEdit(QString::fromStdString(caption));
  edit->setToolTip("Title caption can be edited here. Support HTML commands.");
  auto* preview = new QLabel;
  preview->setFixedSize(360, 40);
  // The font is captured by value so the lambda keeps it after TitleEdit returns; edit and preview
  // live as long as the dialog.
  auto redraw = [edit, preview, font] {
    QImage image(preview->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawMarkupText(painter, 10, 20, edit->text().toStdString(), font);
    // Painting is ended before the image is turned into a pixmap.
    painter.end();
    preview->setPixmap(QPixmap::fromImage(image));
  };
  // With preview as the context object the connection goes away with the preview.
  QObject::connect(edit, &QLineEdit::textChanged, preview, redraw);
  // Draws the preview once for the initial caption.
  redraw();
  form.addRow("Title:", edit);
  form.addRow(preview);
  return edit;
}

}  // namespace

namespace {

// The axis editor's dialog over axis; axisBehind (null: not offered) is the chart's "Axis behind",
// offerRuler shows "Draw ruler". True when closed with OK (the axis then edited).
bool EditAxis(QWidget* owner, const QString& caption, TChartAxis& axis, bool* axisBehind, bool offerRuler) {
  QDialog dialog(owner);
  dialog.setWindowTitle(caption);
  dialog.setSizeGripEnabled(true);
  dialog.resize(400, 300);
  auto* form = new QFormLayout(&dialog);
  QLineEdit* title = TitleEdit(*form, axis.Title.Caption, axis.Title.Font);
  QCheckBox* automatic = CheckBox("Automatic", axis.Automatic);
  QDoubleSpinBox* minimum = NumberBox(axis.Minimum);
  QDoubleSpinBox* maximum = NumberBox(axis.Maximum);
  QDoubleSpinBox* increment = NumberBox(axis.Increment);
  QCheckBox* logarithmic = CheckBox("Logarithmic", axis.Logarithmic);
  QCheckBox* inverted = CheckBox("Inverted", axis.Inverted);
  QCheckBox* grid = CheckBox("Grid", axis.Grid.Visible);
  QCheckBox* labels = CheckBox("Labels", axis.Labels);
  form->addRow(automatic);
  form->addRow("Minimum:", minimum);
  form->addRow("Maximum:", maximum);
  form->addRow("Increment:", increment);
  form->addRow(logarithmic);
  form->addRow(inverted);
  form->addRow(grid);
  form->addRow(labels);
  auto* linLog = new QGroupBox("LinLog options");
  auto* linLogForm = new QFormLayout(linLog);
  auto* decades = new QSpinBox;
  decades->setRange(1, 20);
  decades->setValue(axis.LinLogDecades);
  QCheckBox* minDecadeOn = CheckBox("Min dec", axis.UseMinDecade);
  QDoubleSpinBox* minDecade = NumberBox(axis.MinDecade);
  linLogForm->addRow("Dec shift:", decades);
  linLogForm->addRow(minDecadeOn, minDecade);
  form->addRow(linLog);
  QCheckBox* rounded = CheckBox("Rounded limits", axis.RoundedLimits);
  // Unchecked and hidden when no flag pointer is given.
  QCheckBox* behind = CheckBox("Axis behind", axisBehind && *axisBehind);
  behind->setVisible(axisBehind != nullptr);
  QCheckBox* ruler = CheckBox("Draw ruler", axis.DrawRuler);
  ruler->setVisible(offerRuler);
  form->addRow(rounded);
  form->addRow(behind);
  form->addRow(ruler);
  form->addRow(OkCancel(dialog));
  // On Cancel nothing is written, so the axis stays as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  axis.Title.Caption = title->text().toStdString();
  // The one "Automatic" box sets the automatic minimum and maximum too.
  axis.Automatic = axis.AutomaticMinimum = axis.AutomaticMaximum = automatic->isChecked();
  axis.Minimum = minimum->value();
  axis.Maximum = maximum->value();
  axis.Increment = increment->value();
  axis.Inverted = inverted->isChecked();
  axis.Grid.Visible = grid->isChecked();
  axis.Labels = labels->isChecked();
  axis.LinLogDecades = decades->value();
  axis.UseMinDecade = minDecadeOn->isChecked();
  axis.MinDecade = minDecade->value();
  axis.RoundedLimits = rounded->isChecked();
  // Written back only when the caller passed the chart's flag.
  if (axisBehind) *axisBehind = behind->isChecked();
  axis.DrawRuler = ruler->isChecked();
  // Called last and only on a change, after the limits were written.
  if (logarithmic->isChecked() != axis.Logarithmic) axis.SetLogarithmic(logarithmic->isChecked());
  return true;
}

}  // namespace

void ShowAxisEditor(TChart& chart, TChartAxis& axis) {
  const auto axes = chart.Axes();
  // An axis not among chart.Axes() opens no dialog.
  if (std::find(axes.begin(), axes.end(), &axis) == axes.end()) return;
  // The ruler is offered only for a 2D chart and a non-depth axis; "Axis behind" edits the chart's
  // own flag. The chart is repainted only after OK.
  if (EditAxis(&chart, AxisCaption(chart, axis), axis, &chart.AxisBehind, !chart.View3D && !axis.IsDepthAxis))
    chart.Repaint();
}

bool ShowAxisEditor(QWidget* owner, const QString& caption, TChartAxis& axis) {
  // No "Axis behind" and no "Draw ruler" for an axis without a chart window.
  return EditAxis(owner, caption, axis, nullptr, false);
}

void ShowSeriesEditor(TChartSeries& series) {
  QDialog dialog;
  dialog.setWindowTitle("Graphic editor");
  auto* form = new QFormLayout(&dialog);
  auto* title = new QLineEdit(QString::fromStdString(series.Title));
  QCheckBox* active = CheckBox("Visible", series.Active);
  auto* width = new QSpinBox;
  width->setRange(1, 20);
  width->setValue(series.Pen.Width);
  QCheckBox* line = CheckBox("Line", series.Pen.Visible);
  // A null pointer hides the point controls, shows a size of 4 and leaves the pointer fields
  // unwritten.
  TSeriesPointer* pointer = series.PointerOrNull();
  QCheckBox* points = CheckBox("Points", pointer && pointer->Visible);
  points->setVisible(pointer != nullptr);
  auto* pointSize = new QSpinBox;
  pointSize->setRange(1, 40);
  pointSize->setValue(pointer ? pointer->HorizSize : 4);
  pointSize->setVisible(pointer != nullptr);
  QCheckBox* marks = CheckBox("Marks", series.Marks.Visible);
  QCheckBox* errorGates = CheckBox("Error gates", series.ShowErrorBars);
  // Hidden for a series with no value lists, but its state is still written back.
  errorGates->setVisible(!series.ValueLists.empty());
  form->addRow("Title:", title);
  form->addRow(active);
  form->addRow(line);
  form->addRow("Line width:", width);
  form->addRow(points);
  form->addRow("Point size:", pointSize);
  form->addRow(marks);
  form->addRow(errorGates);
  form->addRow(OkCancel(dialog));
  if (dialog.exec() != QDialog::Accepted) return;
  series.Title = title->text().toStdString();
  series.Active = active->isChecked();
  series.Pen.Visible = line->isChecked();
  series.Pen.Width = width->value();
  if (pointer) {
    pointer->Visible = points->isChecked();
    // One size sets both the horizontal and vertical size.
    pointer->HorizSize = pointer->VertSize = pointSize->value();
  }
  series.Marks.Visible = marks->isChecked();
  series.ShowErrorBars = errorGates->isChecked();
  // Repaints only when the parent chart is a TChart.
  if (auto* chart = dynamic_cast<TChart*>(series.ParentChart)) chart->Repaint();
}

void ShowTitleEditor(TChart& chart) {
  // Owned by the chart and shown as a tool window with system menu and min/max buttons.
  QDialog dialog(&chart);
  dialog.setWindowTitle("Title");
  dialog.setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
  auto* form = new QFormLayout(&dialog);
  QLineEdit* text = TitleEdit(*form, chart.Title.Text, chart.Title.Font);
  QCheckBox* visible = CheckBox("Visible", chart.Title.Visible);
  form->addRow(visible);
  form->addRow(OkCancel(dialog));
  if (dialog.exec() != QDialog::Accepted) return;
  chart.Title.Text = text->text().toStdString();
  chart.Title.Visible = visible->isChecked();
  chart.Repaint();
}

}  // namespace pelvanor::chartext::ui
