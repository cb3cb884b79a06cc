#pragma once
// "Set apriori boundaries " (`TFormcont1`): per interior node level of the model an outline drawn
// on the plan (or the whole plane), whose cell mask inversion tasks carry. The outlines and masks
// live in the AprioriBoundaries the caller owns (model/apriori_boundaries.h computes them).
// GUI thread only.

#include <QDialog>

#include "model/apriori_boundaries.h"
#include "model/ui/outline_plan_chart.h"

#include "view3d/view3d_state.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSplitter;
class QSpinBox;
class QToolButton;

namespace pelvanor {
class View3DWidget;
}

class TFormcont1 : public QDialog {
 public:
  // boundaries must outlive the dialog.
  explicit TFormcont1(pelvanor::model::AprioriBoundaries& boundaries, QWidget* parent = nullptr);

  // The model's node grid [i][j][k], set by the caller before showing (not owned).
  const pelvanor::arararoffloat3dM* Nodes = nullptr;
  // The outline and mask of the level being edited, and that level (1 .. nz - 1).
  pelvanor::arofcomplexM Polygon;
  pelvanor::ararofboolM LayerMask;
  int BoundaryIndex = 1;

  // Showing (FormShow): outlines and masks prepared for the grid, level 1 loaded.
  void PrepareShowing();
  void ShowLayerExtent();
  void ShowBoundaryPolygon();
  void BuildLayerMask();
  // Changing the level with SpinEdit1 (the value clamped into 1 .. nz - 1).
  void SpinEdit1Change(int value);
  // "Add user defined polygon": draw the outline (closed by a right click).
  void SpeedButton1Click();
  // "Add whole plane", "Remove current boundary", "Copy boundaries to project and close".
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  // Redraws the 3D preview: the box of the grid in blue, the true cells of every outlined level in
  // silver, lit.
  void DrawBoundaries3D();
  // The outline drawn on the plan has been closed.
  void OutlineClosed(const pelvanor::arofcomplexM& outline);

  QSplitter* abcBiSplit1;
  TOutlinePlanChart* Chart1;
  pelvanor::View3DWidget* Chart3 = nullptr;  // the 3D preview (null without OpenGL)
  pelvanor::View3DState PreviewView;         // its view state
  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  // "Copy boundaries to project and close" (Enter) and "Cancel" (Escape), below the views so that
  // they stay in sight at any width.
  QDialogButtonBox* ButtonBox;
  QPushButton* SpeedButton4;
  QLabel* Label1;
  QSpinBox* SpinEdit1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int LevelCount() const;
  void StoreLevel();
  void LoadLevel();
  pelvanor::model::AprioriBoundaries& b_;
  std::vector<std::array<pelvanor::float3d, 4>> boxFaces_, boundaryCells_;  // what the preview draws
};
