#pragma once
// The slice dialog of "Draw to surfer": grid sizes, the number of slices, their depths (editable,
// filled evenly over the model's depth range) and the layout switches "3D" and "From surface".
// "Build" keeps the depths that parse and lie within the range and closes with OK.

#include <QDialog>

#include "numerics/arrays.h"

class QCheckBox;
class QSpinBox;
class QTableWidget;

class Tsrffrm : public QDialog {
  Q_OBJECT
public:
  explicit Tsrffrm(QWidget* parent = nullptr);

  QSpinBox* SpinEdit1;  // "X grid number"
  QSpinBox* SpinEdit2;  // "Y grid number"
  QSpinBox* SpinEdit3;  // "XY slice number"
  QTableWidget* AdvStringGrid1;
  QCheckBox* CheckBox1;  // "3D"
  QCheckBox* CheckBox2;  // "From surface"

  // The model's node grid, read for its depth range; set before FillSliceDepths.
  const pelvanor::arararoffloat3dM* ModelNodes = nullptr;
  // The depths taken by "Build".
  pelvanor::arofdoubleM SliceDepths;

  // n depths spread evenly over the depth range (below the surface or as elevations).
  void FillSliceDepths(int n);
  // "Build": the depth list from the grid, then OK.
  void Button1Click();

private:
  pelvanor::complexM DepthRange() const;
};
