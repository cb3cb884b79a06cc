/*
 * Runs a dialog that edits one outline and cell mask per interior node level and keeps them in an
 * AprioriBoundaries that the caller owns. It shows a toolbar, a level spin box, a plan chart of
 * the current level and, when OpenGL is available, a 3D preview. showEvent calls PrepareShowing,
 * which prepares the boundaries for the node grid and loads level 1. A level change runs
 * StoreLevel and then LoadLevel, so Polygon and LayerMask are a working copy of the entry at
 * BoundaryIndex. Each outline change rebuilds the mask, stores it and redraws both views, and
 * accepting first removes masks through DropMasksWithoutOutline.
 */
#include "model/ui/apriori_form.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "mesh/mesh_box.h"
#include "numerics/number_text.h"
#include "view3d/slice_modes.h"
#include "view3d/ui/view3d_widget.h"

using namespace pelvanor;

TFormcont1::TFormcont1(model::AprioriBoundaries& boundaries, QWidget* parent) : QDialog(parent), b_(boundaries) {
  setObjectName("Formcont1");
  setWindowTitle("Set apriori boundaries ");
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  const auto button = [bar](const char* name, const char* text) { return AddOutlineToolButton(bar, name, text); };
  SpeedButton1 = button("SpeedButton1", "Add user defined polygon");
  SpeedButton2 = button("SpeedButton2", "Add whole plane");
  SpeedButton3 = button("SpeedButton3", "Remove current boundary");
  Label1 = new QLabel(bar);
  Label1->setMinimumWidth(120);
  bar->addWidget(Label1);
  SpinEdit1 = new QSpinBox(bar);
  SpinEdit1->setToolTip("Caurrent boundary index");
  bar->addWidget(SpinEdit1);
  layout->addWidget(bar);
  Chart1 = new TOutlinePlanChart(this);
  // A cell is marked only while an outline exists. The size checks keep a mask smaller than the
  // grid from being read past its end.
  Chart1->Marked = [this](int i, int j) {
    return !Polygon.empty() && static_cast<std::size_t>(i) < LayerMask.size() &&
           static_cast<std::size_t>(j) < LayerMask[i].size() && LayerMask[i][j];
  };
  abcBiSplit1 = new QSplitter(this);
  abcBiSplit1->setObjectName("abcBiSplit1");
  abcBiSplit1->addWidget(Chart1);
  pelvanor::Init3DView(PreviewView);
  PreviewView.Camera.Zoom = 50;
  // Without OpenGL Chart3 stays null, and DrawBoundaries3D and eventFilter both check it before
  // use.
  if (View3DWidget::OpenGLAvailable()) {
    Chart3 = new View3DWidget(PreviewView, abcBiSplit1);
    Chart3->setObjectName("Chart3");
    // Draws the cached box faces and boundary quads, which PrepareShowing and DrawBoundaries3D
    // refresh.
    Chart3->DrawOverlay = [this](TGLCanvas& canvas, const SceneProjection& proj) {
      DrawQuadOutlines(canvas, proj, boxFaces_, MakeTColor(0, 0, 255));
      DrawLitQuads(canvas, proj, boundaryCells_, MakeTColor(192, 192, 192));
    };
    Chart3->installEventFilter(this);
    Chart3->setMouseTracking(true);
    abcBiSplit1->addWidget(Chart3);
  }
  layout->addWidget(abcBiSplit1, 1);
  ButtonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  SpeedButton4 = ButtonBox->addButton("Copy boundaries to project and close", QDialogButtonBox::AcceptRole);
  SpeedButton4->setObjectName("SpeedButton4");
  SpeedButton4->setDefault(true);
  layout->addWidget(ButtonBox);
  connect(ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(SpeedButton1, &QToolButton::clicked, this, &TFormcont1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFormcont1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TFormcont1::SpeedButton3Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &TFormcont1::SpeedButton4Click);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TFormcont1::SpinEdit1Change);
}

int TFormcont1::LevelCount() const {
  // Gives the number of node levels along k, or 0 when there is no grid or its first row is empty.
  return Nodes && !Nodes->empty() && !(*Nodes)[0].empty() ? static_cast<int>((*Nodes)[0][0].size()) : 0;
}

void TFormcont1::PrepareShowing() {
  // An empty grid stands in whenever Nodes is null.
  static const arararoffloat3dM none;
  model::PrepareBoundaries(Nodes ? *Nodes : none, b_);
  // nz is the number of cell layers, so the editable levels are 1 .. nz - 1.
  const int nz = LevelCount() - 1;
  BoundaryIndex = 1;
  LoadLevel();
  // Blocking the signals keeps setRange and setValue from calling SpinEdit1Change, which would
  // store and reload the level a second time.
  SpinEdit1->blockSignals(true);
  // For 5 cell layers the range is 1 .. 4. For nz of 2 or less it stays 1 .. 1 so that the range
  // is never empty.
  SpinEdit1->setRange(1, std::max(1, nz - 1));
  SpinEdit1->setValue(1);
  SpinEdit1->blockSignals(false);
  if (Nodes) pelvanor::FitAxesToMesh(PreviewView, *Nodes, nullptr);
  boxFaces_ = mesh::MeshBoxFaces(Nodes ? *Nodes : none);
  DrawBoundaries3D();
  // Only interior levels can be edited.
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton2, SpeedButton3, SpinEdit1})
    w->setEnabled(nz >= 2);
}

void TFormcont1::StoreLevel() {
  // Levels past the stored arrays are not written.
  if (BoundaryIndex >= static_cast<int>(b_.BoundaryPolygons.size())) return;
  b_.BoundaryPolygons[BoundaryIndex] = Polygon;
  b_.BoundaryMasks[BoundaryIndex] = LayerMask;
}

void TFormcont1::LoadLevel() {
  const bool exists = BoundaryIndex < static_cast<int>(b_.BoundaryPolygons.size());
  // A level with no stored entry loads as an empty outline and mask.
  Polygon = exists ? b_.BoundaryPolygons[BoundaryIndex] : arofcomplexM{};
  LayerMask = exists ? b_.BoundaryMasks[BoundaryIndex] : ararofboolM{};
  Chart1->Nodes = Nodes;
  Chart1->Level = BoundaryIndex;
  ShowLayerExtent();
  ShowBoundaryPolygon();
  Label1->setText(QString::fromStdString(
      "depth = " + FormatNumber(Nodes ? model::LayerDepth(*Nodes, BoundaryIndex) : 0.0, 0, 1)));
}

void TFormcont1::ShowLayerExtent() { Chart1->ShowLevelExtent(); }

void TFormcont1::ShowBoundaryPolygon() { Chart1->ShowOutline(Polygon); }

void TFormcont1::BuildLayerMask() {
  if (Nodes) model::BuildLayerMask(*Nodes, BoundaryIndex, Polygon, LayerMask);
  Chart1->Repaint();
}

void TFormcont1::SpinEdit1Change(int value) {
  // Storing before BoundaryIndex changes puts the edits into the old level.
  StoreLevel();
  // The clamp is 1 .. LevelCount() - 2, which is nz - 1; 6 node levels give 1 .. 4.
  BoundaryIndex = std::clamp(value, 1, std::max(1, LevelCount() - 2));
  LoadLevel();
}

void TFormcont1::DrawBoundaries3D() {
  static const arararoffloat3dM none;
  boundaryCells_ = model::BoundaryCellQuads(Nodes ? *Nodes : none, b_);
  if (Chart3) Chart3->Redraw3DView();
}

void TFormcont1::SpeedButton1Click() {
  // Clearing the outline first makes Marked show nothing while the new outline is drawn.
  Polygon.clear();
  Chart1->StartDrawing([this](const arofcomplexM& outline) { OutlineClosed(outline); });
}

void TFormcont1::OutlineClosed(const arofcomplexM& outline) {
  Polygon = outline;
  // The mask is built from the new outline before StoreLevel, so the stored mask matches the
  // stored outline.
  BuildLayerMask();
  StoreLevel();
  ShowBoundaryPolygon();
  DrawBoundaries3D();
}

void TFormcont1::SpeedButton2Click() {
  if (!Nodes) return;
  Polygon = model::WholePlaneRing(*Nodes, BoundaryIndex);
  BuildLayerMask();
  StoreLevel();
  ShowBoundaryPolygon();
  DrawBoundaries3D();
}

void TFormcont1::SpeedButton3Click() {
  Chart1->StopDrawing();
  Polygon.clear();
  // Only the stored outline is cleared; the stored mask and LayerMask stay. With the outline
  // empty, Marked shows no cells.
  if (BoundaryIndex < static_cast<int>(b_.BoundaryPolygons.size())) b_.BoundaryPolygons[BoundaryIndex].clear();
  ShowBoundaryPolygon();
  DrawBoundaries3D();
}

void TFormcont1::SpeedButton4Click() {
  // No StoreLevel is needed here, because each outline action has already stored its level.
  model::DropMasksWithoutOutline(b_);
  accept();
}

bool TFormcont1::eventFilter(QObject* watched, QEvent* event) {
  if (Chart3 && watched == Chart3) {
    // Wheel steps change the zoom by 2 within 1 .. 300; the mouse over the view gives it the focus.
    if (event->type() == QEvent::Wheel) {
      // Each wheel step moves the zoom by 2 whatever the size of the delta; clamping keeps it
      // between 1 and 300.
      const double step = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? 2 : -2;
      PreviewView.Camera.Zoom = std::clamp(PreviewView.Camera.Zoom + step, 1.0, 300.0);
      Chart3->Redraw3DView();
      return true;
    }
    if (event->type() == QEvent::MouseMove && !Chart3->hasFocus()) Chart3->setFocus();
  }
  return QDialog::eventFilter(watched, event);
}

void TFormcont1::showEvent(QShowEvent* event) {
  // Preparation runs on every show, so reopening the dialog reloads level 1 from the stored
  // boundaries.
  PrepareShowing();
  QDialog::showEvent(event);
}
