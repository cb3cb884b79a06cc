#pragma once
// Tconstrfrm, "Start model and constraints": the statistics of the active parameter's model per
// mesh depth layer on a depth chart, and the layered start model with per-layer bounds in a grid
// (typed, pasted with Ctrl+V, or dragged on the chart). "Apply" closes with OK and leaves the
// per-mesh-layer result in Result. The layers and their rules are model::StartModel; the form
// shows them. GUI thread only.

#include <QDialog>

#include "model/start_model.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace pelvanor::chart {
class TChart;
class TLineSeries;
class TPointSeries;
}  // namespace pelvanor::chart

namespace pelvanor::model {

class Tconstrfrm : public QDialog {
 public:
  explicit Tconstrfrm(QWidget* parent = nullptr);

  model::StartModel Model;
  model::StartLayers Result;  // set by "Apply"

  // Statistics of source for the parameter set in Model, the layers reset to one, the grid filled
  // and the chart drawn. Model.StartModelDepths must be set first.
  void ComputeLayerStatistics(const arararofdoubleM& source);
  // The grid's columns from the layers, and the three curves.
  void FillColumns();
  void DrawLayerChart();

  // A cell edited to text: accepted, or the old text shown again.
  void AdvStringGrid1CellValidate(int column, int row, const QString& text);
  // Ctrl+V in the grid: the clipboard's lines into the current cell's column.
  void PasteClipboard();
  // "Number of layers" changed.
  void SpinEdit1Change(int count);
  // "Apply": Result := the layers per mesh layer; closes with OK.
  void SpeedButton1Click();

  QTableWidget* AdvStringGrid1;
  QSpinBox* SpinEdit1;
  QCheckBox* CheckBox1;
  QLineEdit* Edit1;
  QPushButton* SpeedButton1;
  chart::TChart* Chart1;
  chart::TLineSeries *Series1, *Series2, *Series3;
  chart::TPointSeries* Series4;

 private:
  void FillRow(int row);
  void DrawBands(QPainter& painter);
  struct Pick {
    int mode = -1, series = -1, index = -1;
  };
  Pick PickSegment(int x, int y) const;
  void Chart1MouseDown(int x, int y);
  void Chart1MouseMove(int x, int y);
  int CurrentLayer() const;

  bool filling_ = false;
  int DragMode = -1, DragIndex = -1, DragSeries = -1;
};

}  // namespace pelvanor::model
