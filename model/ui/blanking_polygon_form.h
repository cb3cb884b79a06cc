#pragma once
// The blanking-polygon dialog (`TFormcont`): the user draws the outline of the area to keep on
// the plan of the model's top nodes, or lets it be made from the survey points ("Create polygon
// automatically"); the node mask inside it follows. The 3D options' "Blanking polygon" command
// sets BlankingNodes, BlankingPoints and CuttingContour, calls ShowGridExtent, ShowDataPoints and
// ShowPolygon, shows the dialog modally and on OK takes CuttingContour. GUI thread only.

#include <QDialog>

#include "model/ui/outline_plan_chart.h"

class QToolButton;

class TFormcont : public QDialog {
 public:
  explicit TFormcont(QWidget* parent = nullptr);

  // The model's nodes [i][j][k] (not owned; set before showing), the survey points (x, y), the
  // outline and the mask of the top nodes inside it (true = inside).
  const pelvanor::arararoffloat3dM* BlankingNodes = nullptr;
  pelvanor::arofcomplexM BlankingPoints;
  pelvanor::arofcomplexM CuttingContour;
  pelvanor::ararofboolM PolygonMask;

  void ShowGridExtent();
  void ShowDataPoints();
  void ShowPolygon();
  // PolygonMask from CuttingContour when it has at least 3 entries; repaints.
  void BuildPolygonMask();
  // Drawing mode on (outline cleared) or off.
  void SpeedButton1Click();
  // "Remove polygon", "Apply polygon", "Create polygon automatically".
  void RemovePolygonClick();
  void ApplyPolygonClick();
  void CreatePolygonAutomaticallyClick();

  TOutlinePlanChart* Chart1;
  QToolButton *SpeedButton1, *RemovePolygon, *ApplyPolygon, *CreatePolygon;
};
