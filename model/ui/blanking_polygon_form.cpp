/*
 * Builds the blanking-polygon dialog: a toolbar of four buttons above a TOutlinePlanChart whose
 * cells are tinted through a Marked callback that reads PolygonMask. An outline reaches
 * CuttingContour in one of two ways: the chart's drawing tool calls back from SpeedButton1Click,
 * or model::SurveyOutline builds it from BlankingPoints. Either way, BuildPolygonMask recomputes
 * the mask and then ShowPolygon redraws the outline. RemovePolygonClick clears only the outline,
 * and the empty outline is enough to stop the tinting.
 */
#include "model/ui/blanking_polygon_form.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/blank_mask.h"
#include "model/survey_outline.h"

using namespace pelvanor;

TFormcont::TFormcont(QWidget* parent) : QDialog(parent) {
  setObjectName("Formcont");
  setWindowTitle("Blanking polygon");
  resize(700, 540);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  const auto button = [bar](const char* name, const char* text) { return AddOutlineToolButton(bar, name, text); };
  SpeedButton1 = button("SpeedButton1", "Draw polygon");
  SpeedButton1->setToolTip("Draw polygon: left click adds a point, right click closes the polygon");
  SpeedButton1->setCheckable(true);
  CreatePolygon = button("CreatePolygon", "Create polygon automatically");
  RemovePolygon = button("RemovePolygon", "Remove polygon");
  ApplyPolygon = button("ApplyPolygon", "Apply polygon");
  layout->addWidget(bar);
  Chart1 = new TOutlinePlanChart(this);
  // A cell is tinted when any of its four corner nodes is inside the mask, so a cell cut by the
  // outline shows as inside.
  Chart1->Marked = [this](int i, int j) {
    // An empty outline hides a mask left from an earlier outline. The i + 1 test keeps m[i + 1] in
    // range, and a mask not built yet is never read.
    if (CuttingContour.empty() || PolygonMask.size() <= static_cast<std::size_t>(i) + 1) return false;
    const auto& m = PolygonMask;
    if (m[i].size() <= static_cast<std::size_t>(j) + 1) return false;
    return m[i][j] || m[i + 1][j] || m[i][j + 1] || m[i + 1][j + 1];
  };
  layout->addWidget(Chart1, 1);
  connect(SpeedButton1, &QToolButton::clicked, this, &TFormcont::SpeedButton1Click);
  connect(RemovePolygon, &QToolButton::clicked, this, &TFormcont::RemovePolygonClick);
  connect(ApplyPolygon, &QToolButton::clicked, this, &TFormcont::ApplyPolygonClick);
  connect(CreatePolygon, &QToolButton::clicked, this, &TFormcont::CreatePolygonAutomaticallyClick);
}

void TFormcont::ShowGridExtent() {
  Chart1->Nodes = BlankingNodes;
  Chart1->Level = 0;
  Chart1->ShowLevelExtent();
}

void TFormcont::ShowDataPoints() {
  Chart1->Series1->Clear();
  for (const complexM& p : BlankingPoints) Chart1->Series1->AddXY(p.re, p.im);
  Chart1->Repaint();
}

void TFormcont::ShowPolygon() { Chart1->ShowOutline(CuttingContour); }

void TFormcont::BuildPolygonMask() {
  // Without nodes the mask keeps its old contents, but the chart is still repainted.
  if (BlankingNodes) model::BuildPolygonMask(*BlankingNodes, CuttingContour, PolygonMask);
  Chart1->Repaint();
}

void TFormcont::SpeedButton1Click() {
  // The tool's Active flag, not the button's checked state, decides whether this click starts or
  // ends drawing.
  if (!Chart1->DrawTool->Active) {
    CuttingContour.clear();
    SpeedButton1->setChecked(true);
    // Runs when the user closes the polygon with a right click. The drawn outline replaces
    // CuttingContour and the mask follows it.
    Chart1->StartDrawing([this](const arofcomplexM& outline) {
      SpeedButton1->setChecked(false);
      CuttingContour = outline;
      BuildPolygonMask();
      ShowPolygon();
    });
  } else {
    SpeedButton1->setChecked(false);
    Chart1->StopDrawing();
  }
}

void TFormcont::RemovePolygonClick() {
  // Drawing is stopped first, so a half-drawn outline cannot later close and refill the cleared
  // contour.
  Chart1->StopDrawing();
  SpeedButton1->setChecked(false);
  CuttingContour.clear();
  ShowPolygon();
}

void TFormcont::ApplyPolygonClick() { accept(); }

void TFormcont::CreatePolygonAutomaticallyClick() {
  // When SurveyOutline returns false, the mask and chart are left untouched.
  if (!model::SurveyOutline(BlankingPoints, CuttingContour)) return;
  BuildPolygonMask();
  ShowPolygon();
}
