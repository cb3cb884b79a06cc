/*
 * Runs the mesh constructor dialog. It has an XY chart of stations, mesh cells, a topography
 * picture and guide lines, a 3D view of the mesh box when OpenGL is present, and an options panel
 * bound to MeshOptions. ShowOptions copies the options into the widgets and ReadOptions copies
 * them back; the build, rotate and depth actions call ReadOptions, make a MeshPipeline from the
 * shared context, and then redraw. Chart mouse input depends on the edit mode: Remove and Add
 * change whole node rows on press, while Nodes picks a node on press and moves it on release.
 * Errors go to ErrorLabel, and closing goes through MeshCloseAllowedNow.
 */
#include "mesh/ui/mesh_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "mesh/depth_layers.h"
#include "mesh/direction_lines.h"
#include "mesh/mesh_box.h"
#include "mesh/mesh_autocorrect.h"
#include "mesh/node_heights.h"
#include "mesh/topography_picture.h"
#include "platform/chart/chart_image_tool.h"
#include "platform/chart/chart_series.h"
#include "platform/widgets/message_boxes.h"
#include "view3d/ui/view3d_widget.h"
#include "platform/widgets/apply_by_button.h"
#include "platform/widgets/file_dialogs.h"

using namespace pelvanor;
using namespace pelvanor::chart;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }

QSpinBox* Spin(int lo, int hi, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setRange(lo, hi);
  return s;
}

// Toolbar buttons share a 30-pixel minimum height; the checkable ones act as mode or map toggles.
QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent, bool checkable) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setMinimumHeight(30);
  return b;
}

// Copies the picture pixel by pixel into RGB32, so the cost grows with width times height, which
// RefreshTopographyMap takes from the chart size.
QImage ToImage(const mesh::TopographyPicture& pic) {
  QImage image(pic.width, pic.height, QImage::Format_RGB32);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const TColor c = pic.At(x, y);
      image.setPixel(x, y, qRgb(TColorRed(c), TColorGreen(c), TColorBlue(c)));
    }
  return image;
}

}  // namespace

Tmshfrm::Tmshfrm(Context context, QWidget* parent) : QDialog(parent), c_(std::move(context)) {
  setObjectName("mshfrm");
  setWindowTitle("Mesh constructor");
  resize(1000, 680);
  // Without a supplied Ask, questions go to a Yes/No message box on this dialog, so mesh
  // operations and CheckTopography can still ask the user.
  if (!c_.Ask) {
    c_.Ask = [this](const std::string& q) {
      return pelvanor::AskPlainQuestion(this, "", Q(q), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
  }
  // The chart is made first because BuildControls puts Chart1 into the XY page and wires the
  // option fields to repaint it.
  BuildChart();
  BuildControls();
  // A refusal concerns the values as they were: typing in a field takes it away, and "Rebuild" or
  // "Apply and close" checks again.
  for (QLineEdit* field : findChildren<QLineEdit*>())
    connect(field, &QLineEdit::textEdited, ErrorLabel, &QLabel::clear);
  // Enter in an option commits it; only "Apply and close" applies (it rebuilds the model).
  ApplyByButtonOnly(*this);
  // The widgets are filled from MeshOptions before UpdateDivisionControls runs, because it calls
  // ReadOptions; in the other order, the empty widgets would overwrite the stored options.
  ShowOptions();
  UpdateDivisionControls();
  DrawMeshCells();
  DrawStations();
  FitStartSizeToScreen();
}

void Tmshfrm::FitStartSizeToScreen() {
  const QScreen* shown = screen();
  if (!shown) return;
  // Leave room for the window frame and title bar.
  const QSize room = shown->availableGeometry().size() - QSize(16, 40);
  // boundedTo only shrinks, so on a large screen the 1000 by 680 start size stays as it is.
  resize(size().boundedTo(room));
}

void Tmshfrm::BuildChart() {
  Chart1 = new TChart(this);
  Chart1->setObjectName("Chart1");
  Chart1->Title.Text = "XY view";
  Chart1->BottomAxis.Title.Caption = "x";
  Chart1->LeftAxis.Title.Caption = "y";
  Chart1->Legend.Visible = false;
  // Series are added in drawing order: cell outlines, then stations, then an invisible two-point
  // line, then topography height points, which stay inactive until the map is shown.
  Series2 = &Chart1->AddSeries(std::make_unique<TMapSeries>());
  Series2->Brush.Style = bsClear;
  Series2->Pen.Color = clGray;
  Series1 = &Chart1->AddSeries(std::make_unique<TPointSeries>());
  Series1->Pointer.Style = psCircle;
  Series1->Pointer.HorizSize = Series1->Pointer.VertSize = 3;
  Series1->SeriesColor = clBlue;
  // This line series has neither pen nor pointer; its two points, set by RefreshTopographyMap to
  // the node bounds, are what the image tool is tied to.
  lnsrsSeries4 = &Chart1->AddSeries(std::make_unique<TLineSeries>());
  lnsrsSeries4->Pen.Visible = false;
  lnsrsSeries4->Pointer.Visible = false;
  Series3 = &Chart1->AddSeries(std::make_unique<TPointSeries>());
  Series3->Pointer.Style = psDiagCross;
  Series3->Pointer.HorizSize = Series3->Pointer.VertSize = 2;
  Series3->SeriesColor = clBlack;
  Series3->Active = false;
  // The image tool starts inactive and is switched on only when a topography picture has been
  // made.
  ChartTool1 = &Chart1->AddTool(std::make_unique<TChartImageTool>());
  ChartTool1->Series = lnsrsSeries4;
  ChartTool1->Active = false;
  Chart1->OnMouseDown = [this](TMouseButton b, TShiftState, int x, int y) { Chart1MouseDown(b, x, y); };
  Chart1->OnMouseUp = [this](TMouseButton, TShiftState, int x, int y) { Chart1MouseUp(x, y); };
  Chart1->setMouseTracking(true);
  // The mouse position is stored for DrawGuides; the chart repaints on every move only in an edit
  // mode, where the cursor guides must follow the mouse.
  Chart1->OnMouseMove = [this](TShiftState, int x, int y) {
    hasMouse_ = true;
    mouseX_ = x, mouseY_ = y;
    if (mode_ != EditMode::None) Chart1->Repaint();
  };
  Chart1->OnAfterDraw = [this](QPainter& painter) { DrawGuides(painter); };
}

void Tmshfrm::BuildControls() {
  auto* top = new QHBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  auto* xyPage = new QWidget(tabs);
  auto* xyLayout = new QVBoxLayout(xyPage);
  auto* bar = new QToolBar(xyPage);
  SpeedButton1 = Button("SpeedButton1", "Rebuild",
                        "Rebuilds mesh with new settings. Process can be very time consuming for large surveys.", bar, false);
  SpeedButton2 = Button("SpeedButton2", "Remove rows",
                        "Remove XY row mode (Left click). Nodes removes from  XY mesh by mouse clicking on them. \r\n"
                        "Choose direction for   nodes removing ( Right click).", bar, true);
  SpeedButton3 = Button("SpeedButton3", "Add rows",
                        "Add XY row mode (Left click). New nodes adds XY mesh by mouse clicking. \r\n"
                        "Choose direction of  nodes adding ( Right click).", bar, true);
  SpeedButton7 = Button("SpeedButton7", "Edit nodes", "edit mesh nodes by mouse", bar, true);
  SpeedButton4 = Button("SpeedButton4", "Topography",
                        "Show/hide topography map (left click) or load topography from xyz file(right click)", bar, true);
  SpeedButton5 = Button("SpeedButton5", "Rotate", "Rotate surveys geometry by angle.", bar, false);
  SpeedButton6 = Button("SpeedButton6", "Undo rotation", "Undo rotation. Return surveys geometry back.", bar, false);
  Edit10 = new QLineEdit("0", bar);
  Edit10->setObjectName("Edit10");
  Edit10->setToolTip("Surveys rotation angle");
  Edit10->setMaximumWidth(70);
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton7, SpeedButton4})
    bar->addWidget(w);
  // The rotation controls are kept as toolbar actions, so SetRotationControlsVisible can show or
  // hide them together.
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton5, SpeedButton6, Edit10})
    rotationActions_.push_back(bar->addWidget(w));
  xyLayout->addWidget(bar);
  xyLayout->addWidget(Chart1, 1);
  tabs->addTab(xyPage, "XY view");
  PageControl1 = tabs;
  pelvanor::Init3DView(XYZView);
  XYZView.Camera.Zoom = 47;
  // Without OpenGL, only the XY page exists and Chart2 is not created; DrawMeshXYZ and eventFilter
  // test Chart2 before using it.
  if (View3DWidget::OpenGLAvailable()) {
    Chart2 = new View3DWidget(XYZView, tabs);
    Chart2->setObjectName("Chart2");
    Chart2->DrawOverlay = [this](TGLCanvas& canvas, const SceneProjection& proj) {
      DrawQuadOutlines(canvas, proj, XYZFaces, MakeTColor(0, 0, 255));
    };
    // Title "XYZ view"; bottom axis x, depth axis y, left axis z.
    Chart2->Title = "XYZ view";
    Chart2->ShowAxes = Chart2->AxesWithoutModel = true;
    Chart2->ChartAxes.Bottom.Title.Caption = "x";
    Chart2->ChartAxes.Depth.Title.Caption = "y";
    Chart2->ChartAxes.Left.Title.Caption = "z";
    // Wheel and mouse-move events on the 3D view are handled in eventFilter.
    Chart2->installEventFilter(this);
    Chart2->setMouseTracking(true);
    tabs->addTab(Chart2, "XYZ view");
    // The 3D mesh is rebuilt only when its page, index 1, is opened, since rebuilding recomputes
    // the node depths.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
      if (index == 1) DrawMeshXYZ();
    });
  }
  top->addWidget(tabs, 1);

  // Row-kind menus and the other right-click menus.
  const auto kindMenu = [this](QToolButton* button, mesh::RowKind& kind) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, button, &kind](const QPoint& at) {
      QMenu menu(this);
      QAction* x = menu.addAction("X- subdiv");
      QAction* y = menu.addAction("Y- subdiv");
      x->setCheckable(true), y->setCheckable(true);
      x->setChecked(kind == mesh::RowKind::X), y->setChecked(kind == mesh::RowKind::Y);
      if (QAction* chosen = menu.exec(button->mapToGlobal(at))) kind = chosen == x ? mesh::RowKind::X : mesh::RowKind::Y;
    });
  };
  kindMenu(SpeedButton2, RemoveKind);
  kindMenu(SpeedButton3, AddKind);
  SpeedButton7->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SpeedButton7, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction("Autocorrect", this, &Tmshfrm::Autocorrect1Click);
    menu.exec(SpeedButton7->mapToGlobal(at));
  });
  PopupMenu4 = new QMenu(this);
  PopupMenu4->addAction("Import topography", this, [this] {
    const QString name = pelvanor::ChooseOpenFileName(this, "Import topography", "3 columns text file (*)");
    if (!name.isEmpty()) ImportTopography(name);
  });
  PopupMenu4->addAction("Remove topography", this, &Tmshfrm::RemoveTopography);
  PopupMenu4->addAction("Save topography", this, [this] {
    const QString name = pelvanor::ChooseSaveFileName(this, "Save topography", "3 columns text file (*)");
    if (!name.isEmpty()) SaveTopography(name);
  });
  SpeedButton4->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SpeedButton4, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The import, remove and save menu is offered only once a mesh exists.
    if (!c_.State->MeshNodesXY.empty()) PopupMenu4->exec(SpeedButton4->mapToGlobal(at));
  });

  // The lambda drops the bool that SpeedButton1Click returns.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton5, &QToolButton::clicked, this, &Tmshfrm::SpeedButton5Click);
  connect(SpeedButton6, &QToolButton::clicked, this, &Tmshfrm::SpeedButton6Click);
  connect(SpeedButton4, &QToolButton::clicked, this, [this](bool on) { ShowTopographyMap(on); });
  // The three edit buttons behave as one exclusive group, because SetEditMode sets the checked
  // state of all three.
  connect(SpeedButton2, &QToolButton::clicked, this, [this](bool on) { SetEditMode(on ? EditMode::Remove : EditMode::None); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this](bool on) { SetEditMode(on ? EditMode::Add : EditMode::None); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this](bool on) { SetEditMode(on ? EditMode::Nodes : EditMode::None); });

  // Options panel: the options scroll on a short screen so that "Apply and close" below them, and
  // the message of a refused build above it, always stay in the window.
  auto* column = new QWidget(this);
  column->setFixedWidth(320);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(column);
  scroll->setObjectName("OptionsScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* panel = new QWidget(scroll);
  auto* form = new QVBoxLayout(panel);
  auto* general = new QFormLayout;
  ComboBox1 = new QComboBox(panel);
  ComboBox1->addItems({"Regular", "General", "One line"});
  ComboBox2 = new QComboBox(panel);
  ComboBox2->addItems({"Automatic", "Manual"});
  general->addRow("Mesh type", ComboBox1);
  general->addRow("Divide type", ComboBox2);
  form->addLayout(general);

  auto* angles = new QGroupBox(" Axes angles", panel);
  auto* anglesForm = new QFormLayout(angles);
  CheckBox2 = new QCheckBox("Set angles", angles);
  Edit1 = new QLineEdit(angles);
  Edit2 = new QLineEdit(angles);
  anglesForm->addRow(CheckBox2);
  anglesForm->addRow("X-axis, degree", Edit1);
  anglesForm->addRow("Y-axis, degree", Edit2);
  form->addWidget(angles);

  auto* divs = new QGroupBox(" Div number", panel);
  auto* divsForm = new QFormLayout(divs);
  CheckBox3 = new QCheckBox("X-axis", divs);
  CheckBox4 = new QCheckBox("Y-axis", divs);
  SpinEdit1 = Spin(mesh::kDivisionsMin, mesh::kDivisionsMax, divs);
  SpinEdit2 = Spin(mesh::kDivisionsMin, mesh::kDivisionsMax, divs);
  SpinEdit1->setToolTip("Right click: set the X axis step");
  SpinEdit2->setToolTip("Right click: set the Y axis step");
  divsForm->addRow(CheckBox3, SpinEdit1);
  divsForm->addRow(CheckBox4, SpinEdit2);
  form->addWidget(divs);

  auto* topo = new QGroupBox(" Topography", panel);
  auto* topoForm = new QFormLayout(topo);
  CheckBox6 = new QCheckBox("Smooth mesh", topo);
  // Smooth mesh stays hidden, but ShowOptions and ReadOptions still copy its state.
  CheckBox6->hide();
  CheckBox7 = new QCheckBox("Krigging topo", topo);
  SpinEdit6 = Spin(mesh::kTopoSmoothnessMin, mesh::kTopoSmoothnessMax, topo);
  topoForm->addRow(CheckBox7);
  topoForm->addRow("Topo smoothness", SpinEdit6);
  form->addWidget(topo);

  ExtraDivGroup = new QGroupBox(" Extra div", panel);
  auto* extraForm = new QFormLayout(ExtraDivGroup);
  SpinEdit3 = Spin(mesh::kExtraDivisionsMin, mesh::kExtraDivisionsMax, ExtraDivGroup);
  SpinEdit4 = Spin(mesh::kExtraDivisionsMin, mesh::kExtraDivisionsMax, ExtraDivGroup);
  SpinEdit7 = Spin(mesh::kEdgeRowsMin, mesh::kEdgeRowsMax, ExtraDivGroup);
  extraForm->addRow("X-axis", SpinEdit3);
  extraForm->addRow("Y-axis", SpinEdit4);
  extraForm->addRow("Add", SpinEdit7);
  form->addWidget(ExtraDivGroup);

  RangesGroup = new QGroupBox(" Axes ranges", panel);
  auto* rangesForm = new QFormLayout(RangesGroup);
  CheckBox8 = new QCheckBox("Set ranges", RangesGroup);
  Edit3 = new QLineEdit(RangesGroup), Edit4 = new QLineEdit(RangesGroup);
  Edit5 = new QLineEdit(RangesGroup), Edit6 = new QLineEdit(RangesGroup);
  rangesForm->addRow(CheckBox8);
  rangesForm->addRow("X-axis, min", Edit3);
  rangesForm->addRow("Y-axis, min", Edit4);
  rangesForm->addRow("X-axis, max", Edit5);
  rangesForm->addRow("Y-axis, max", Edit6);
  form->addWidget(RangesGroup);

  ZAxisGroup = new QGroupBox("Z - axis", panel);
  auto* zForm = new QFormLayout(ZAxisGroup);
  Edit7 = new QLineEdit(ZAxisGroup), Edit8 = new QLineEdit(ZAxisGroup), Edit9 = new QLineEdit(ZAxisGroup);
  SpinEdit5 = Spin(mesh::kZRowsMin, mesh::kZRowsMax, ZAxisGroup);
  zForm->addRow("Start height", Edit7);
  zForm->addRow("Increment", Edit8);
  zForm->addRow("Div number", SpinEdit5);
  zForm->addRow("Topo coeff ", Edit9);
  form->addWidget(ZAxisGroup);

  CheckBox1 = new QCheckBox("Orthogonal", panel);
  CheckBox9 = new QCheckBox("Centered", panel);
  CheckBox5 = new QCheckBox("Insert extra nodes", panel);
  form->addWidget(CheckBox1);
  form->addWidget(CheckBox9);
  form->addWidget(CheckBox5);
  form->addStretch(1);
  scroll->setWidget(panel);
  columnLayout->addWidget(scroll, 1);
  // Why a build or an apply was refused shows above "Apply and close", never scrolled away.
  ErrorLabel = new QLabel(column);
  ErrorLabel->setWordWrap(true);
  ErrorLabel->setTextFormat(Qt::PlainText);  // it shows file names
  ErrorLabel->setStyleSheet("color: darkred");
  columnLayout->addWidget(ErrorLabel);
  Button1 = new QPushButton("Apply and close", column);
  Button1->setToolTip("Generate mesh and go to inversion mode");
  columnLayout->addWidget(Button1);
  top->addWidget(column);

  connect(Button1, &QPushButton::clicked, this, &Tmshfrm::Button1Click);
  // activated and clicked fire only on user action, so setting these widgets in code does not call
  // UpdateDivisionControls.
  for (QComboBox* box : {ComboBox2}) connect(box, &QComboBox::activated, this, [this] { UpdateDivisionControls(); });
  for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4, CheckBox8})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateDivisionControls(); });
  // Start height, increment and Z rows feed the maximum depth that UpdateDivisionControls writes
  // into the Z-axis group title.
  for (QLineEdit* e : {Edit7, Edit8})
    connect(e, &QLineEdit::textEdited, this, [this] { UpdateDivisionControls(); });
  connect(SpinEdit5, &QSpinBox::valueChanged, this, [this] { UpdateDivisionControls(); });
  // "Orthogonal": a typed angle sets the other field.
  const auto sync = [this](QLineEdit* from, QLineEdit* to) {
    connect(from, &QLineEdit::textEdited, this, [this, from, to] {
      std::string other;
      // The other field is set only when the typed text yields an angle; setText does not emit
      // textEdited, so the two sync connections do not trigger each other.
      if (CheckBox1->isChecked() && mesh::OrthogonalAngleText(S(from), other)) to->setText(Q(other));
    });
  };
  sync(Edit1, Edit2);
  sync(Edit2, Edit1);
  for (QLineEdit* e : {Edit1, Edit2}) {
    // Focus changes on the angle fields switch the direction hatch drawn by DrawGuides, through
    // eventFilter, and typing repaints it.
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this] { Chart1->Repaint(); });
  }
  // Division steps by a right click on the spins.
  const auto stepMenu = [this](QSpinBox* spin, QCheckBox* box, int axis) {
    spin->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(spin, &QWidget::customContextMenuRequested, this, [this, spin, box, axis] {
      // A step can be set only for an axis whose division count is switched on.
      if (!box->isChecked()) return;
      // Options are read first, so the axis range and the proposed step use the fields as they are
      // typed.
      ReadOptions();
      const double r = mesh::AxisRange(*c_.Options, axis);
      bool ok = false;
      const QString answer =
          QInputDialog::getText(this, axis == 0 ? "Set X axis step, m" : "Set Y axis step, m", "", QLineEdit::Normal,
                                Q(mesh::StepProposal(r, spin->value())), &ok);
      if (ok) ApplyStep(axis, answer.toStdString());
    });
  };
  stepMenu(SpinEdit1, CheckBox3, 0);
  stepMenu(SpinEdit2, CheckBox4, 1);
}

mesh::MeshPipeline Tmshfrm::Pipeline() {
  // A fresh pipeline is built for each action from the shared context, after the options have been
  // read.
  return {*c_.State, *c_.Options, *c_.Solver, *c_.ObsSettings, *c_.SurveyRotationUndo, c_.AutoBuild3DMesh, c_.Ask};
}

void Tmshfrm::ShowError(const std::string& error) { ErrorLabel->setText(Q(error)); }

void Tmshfrm::AfterBuild(bool ok, const std::string& error) {
  // An empty error clears an older message; the panel and both series are refreshed whether the
  // operation succeeded or failed.
  ShowError(ok ? std::string() : error);
  ShowOptions();
  UpdateDivisionControls();
  DrawStations();
  DrawMeshCells();
}

// Returns the build result; the wait cursor is restored before the redraw in AfterBuild.
bool Tmshfrm::SpeedButton1Click() {
  ReadOptions();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto p = Pipeline();
  std::string error;
  const bool ok = mesh::RebuildMesh(p, error);
  QApplication::restoreOverrideCursor();
  AfterBuild(ok, error);
  return ok;
}

void Tmshfrm::Button1Click() {
  ReadOptions();
  auto p = Pipeline();
  std::string error;
  // On refusal, the dialog stays open with the reason shown; OnMeshApplied, when set, runs before
  // the dialog closes.
  if (!mesh::ApplyMesh(p, error)) {
    ShowError(error);
    return;
  }
  if (c_.OnMeshApplied) c_.OnMeshApplied();
  accept();
}

void Tmshfrm::SpeedButton5Click() {
  // The map is switched off first, since its picture was made for the node positions before the
  // rotation.
  ShowTopographyMap(false);
  ReadOptions();
  auto p = Pipeline();
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = mesh::RotateSurvey(p, error);
  QApplication::restoreOverrideCursor();
  AfterBuild(ok, error);
}

void Tmshfrm::SpeedButton6Click() {
  ShowTopographyMap(false);
  ReadOptions();
  auto p = Pipeline();
  std::string error;
  const bool ok = mesh::UndoRotation(p, error);
  AfterBuild(ok, error);
  // The 3D page, if it is open, is redrawn for the restored geometry.
  if (PageControl1->currentIndex() == 1) DrawMeshXYZ();
}

void Tmshfrm::ImportTopography(const QString& fileName) {
  std::string error;
  // A failed read leaves the held points and shows why; after a good read the heights are checked,
  // and CheckTopography may ask through c_.Ask to repair them.
  if (!mesh::ReadTopography(*c_.State, fileName.toStdString(), error)) {
    ShowError("The topography file could not be read: " + error);
    return;
  }
  mesh::CheckTopography(*c_.State, c_.Ask);
  c_.State->KrigingPoints.clear();
  ShowError({});
}

void Tmshfrm::RemoveTopography() {
  auto p = Pipeline();
  std::string error;
  // The observation-height callback and the map switch-off run whatever the removal returned.
  const bool ok = mesh::RemoveTopography(p, error);
  if (c_.RemoveObservationHeights) c_.RemoveObservationHeights();
  ShowTopographyMap(false);
  ShowError(ok ? std::string() : error);
  DrawMeshCells();
}

bool Tmshfrm::SaveTopography(const QString& fileName) {
  std::string error;
  const bool ok = mesh::WriteTopography(*c_.State, fileName.toStdString(), error);
  if (!ok) ShowError("The topography file could not be written: " + error);
  return ok;
}

void Tmshfrm::ShowTopographyMap(bool on) {
  // The button can stay checked only when a mesh exists; the picture is rebuilt each time the map
  // is shown, so it follows the current options.
  SpeedButton4->setChecked(on && !c_.State->MeshNodesXY.empty());
  Series3->Clear();
  if (!SpeedButton4->isChecked()) {
    ChartTool1->Active = false;
    Series3->Active = false;
    Chart1->Repaint();
    return;
  }
  RefreshTopographyMap();
  // The crosses go on Series3, which is moved to the end so that it draws over the picture.
  for (const complexM& p : mesh::HeightPointsShown(*c_.State)) Series3->AddXY(p.re, p.im);
  Series3->Active = true;
  Chart1->MoveSeriesToEnd(Series3);
  Chart1->Repaint();
}

void Tmshfrm::RefreshTopographyMap() {
  ReadOptions();
  const auto& s = *c_.State;
  mesh::NodeHeightOptions options;
  options.krigingTopo = c_.Options->krigingTopo;
  options.topoSmoothness = c_.Options->topoSmoothness;
  ararofdoubleM heights;
  // If heights cannot be computed, the map is drawn flat at 0; reading MeshNodesXY[0] needs a node
  // row, which ShowTopographyMap ensures by showing the map only for a non-empty mesh.
  if (!mesh::ComputeNodeHeights(*c_.State, s.MeshNodesXY, options, *c_.Solver, heights))
    heights.assign(s.MeshNodesXY.size(), arofdoubleM(s.MeshNodesXY[0].size(), 0.0));
  complexM lo, hi;
  mesh::NodeBounds(s.MeshNodesXY, lo, hi);
  lnsrsSeries4->Clear();
  lnsrsSeries4->AddXY(lo.re, lo.im);
  lnsrsSeries4->AddXY(hi.re, hi.im);
  // The picture at the size it takes on the chart (drawn once to lay the axes out).
  Chart1->TeeCreateBitmap(Chart1->size().expandedTo(QSize(200, 200)));
  // Each side is at least 16 pixels. For example, bounds mapped to pixels 50 and 450 give a width
  // of 400.
  const int w = std::max(16, std::abs(Chart1->BottomAxis.CalcPosValue(hi.re) - Chart1->BottomAxis.CalcPosValue(lo.re)));
  const int h = std::max(16, std::abs(Chart1->LeftAxis.CalcPosValue(hi.im) - Chart1->LeftAxis.CalcPosValue(lo.im)));
  ChartTool1->Picture = ToImage(mesh::RenderTopographyMap(s.MeshNodesXY, heights, w, h));
  ChartTool1->Active = true;
}

void Tmshfrm::UpdateDivisionControls() {
  // Manual division shows the axis ranges instead of the extra divisions and forces both division
  // counts on; the spins and angle fields then follow their check boxes.
  const bool manual = ComboBox2->currentIndex() == static_cast<int>(mesh::DivideType::Manual);
  ExtraDivGroup->setVisible(!manual);
  RangesGroup->setVisible(manual);
  CheckBox6->setEnabled(!manual);
  CheckBox3->setEnabled(!manual);
  CheckBox4->setEnabled(!manual);
  if (manual) CheckBox3->setChecked(true), CheckBox4->setChecked(true);
  SpinEdit1->setEnabled(CheckBox3->isChecked());
  SpinEdit2->setEnabled(CheckBox4->isChecked());
  Edit1->setEnabled(CheckBox2->isChecked());
  Edit2->setEnabled(CheckBox2->isChecked());
  // The options are read before the caption is made, so the maximum depth reflects the fields as
  // they are now.
  ReadOptions();
  std::string caption;
  mesh::ShowMaxDepth(*c_.Options, caption);
  ZAxisGroup->setTitle(Q(caption));
}

void Tmshfrm::DrawMeshCells() {
  Series2->Clear();
  const auto& n = c_.State->MeshNodesXY;
  // Each cell joins nodes (i,j), (i+1,j), (i+1,j+1) and (i,j+1); for example, 3 rows of 4 nodes
  // give 2 × 3 = 6 quadrilaterals.
  for (std::size_t i = 0; i + 1 < n.size(); ++i)
    for (std::size_t j = 0; j + 1 < n[i].size(); ++j)
      Series2->AddShape({{n[i][j].re, n[i][j].im},
                         {n[i + 1][j].re, n[i + 1][j].im},
                         {n[i + 1][j + 1].re, n[i + 1][j + 1].im},
                         {n[i][j + 1].re, n[i][j + 1].im}});
  Chart1->Repaint();
}

void Tmshfrm::DrawStations() {
  Series1->Clear();
  for (const mesh::MeshStation& s : c_.State->MeshStations) Series1->AddXY(s.wx, s.wy);
  Chart1->Repaint();
}

void Tmshfrm::ShowOptions() {
  const mesh::MeshOptions& o = *c_.Options;
  ComboBox1->setCurrentIndex(static_cast<int>(o.meshType));
  ComboBox2->setCurrentIndex(static_cast<int>(o.divideType));
  CheckBox2->setChecked(o.separateDirections);
  Edit1->setText(Q(o.direction1Text)), Edit2->setText(Q(o.direction2Text));
  CheckBox3->setChecked(o.useDivisions1), CheckBox4->setChecked(o.useDivisions2);
  SpinEdit1->setValue(o.divisions1), SpinEdit2->setValue(o.divisions2);
  CheckBox5->setChecked(o.insertExtraNodes);
  CheckBox6->setChecked(o.smoothMesh);
  CheckBox7->setChecked(o.krigingTopo);
  CheckBox8->setChecked(o.manualRanges);
  Edit3->setText(Q(o.rangeMinXText)), Edit4->setText(Q(o.rangeMinYText));
  Edit5->setText(Q(o.rangeMaxXText)), Edit6->setText(Q(o.rangeMaxYText));
  SpinEdit3->setValue(o.extraDivisions1), SpinEdit4->setValue(o.extraDivisions2);
  Edit7->setText(Q(o.startHeightText)), Edit8->setText(Q(o.incrementText));
  // Signals are blocked because valueChanged would call UpdateDivisionControls, whose ReadOptions
  // would write the not-yet-filled widgets below over these same options.
  SpinEdit5->blockSignals(true);
  SpinEdit5->setValue(o.zRows);
  SpinEdit5->blockSignals(false);
  CheckBox1->setChecked(o.orthogonal);
  Edit9->setText(Q(o.topoCoeffText));
  SpinEdit6->setValue(o.topoSmoothness);
  CheckBox9->setChecked(o.centered);
  SpinEdit7->setValue(o.edgeRows);
  Edit10->setText(Q(o.rotationText));
}

void Tmshfrm::ReadOptions() {
  mesh::MeshOptions& o = *c_.Options;
  // Enum values come straight from the combo indexes, so the item order in BuildControls must
  // match MeshType and DivideType.
  o.meshType = static_cast<mesh::MeshType>(ComboBox1->currentIndex());
  o.divideType = static_cast<mesh::DivideType>(ComboBox2->currentIndex());
  o.separateDirections = CheckBox2->isChecked();
  o.direction1Text = S(Edit1), o.direction2Text = S(Edit2);
  o.useDivisions1 = CheckBox3->isChecked(), o.useDivisions2 = CheckBox4->isChecked();
  o.divisions1 = SpinEdit1->value(), o.divisions2 = SpinEdit2->value();
  o.insertExtraNodes = CheckBox5->isChecked();
  o.smoothMesh = CheckBox6->isChecked();
  o.krigingTopo = CheckBox7->isChecked();
  o.manualRanges = CheckBox8->isChecked();
  o.rangeMinXText = S(Edit3), o.rangeMinYText = S(Edit4), o.rangeMaxXText = S(Edit5), o.rangeMaxYText = S(Edit6);
  o.extraDivisions1 = SpinEdit3->value(), o.extraDivisions2 = SpinEdit4->value();
  o.startHeightText = S(Edit7), o.incrementText = S(Edit8);
  o.zRows = SpinEdit5->value();
  o.orthogonal = CheckBox1->isChecked();
  o.topoCoeffText = S(Edit9);
  o.topoSmoothness = SpinEdit6->value();
  o.centered = CheckBox9->isChecked();
  o.edgeRows = SpinEdit7->value();
  o.rotationText = S(Edit10);
}

void Tmshfrm::SetRotationControlsVisible(bool visible) {
  for (QAction* a : rotationActions_) a->setVisible(visible);
}

// Reads the first action, so it depends on BuildControls having filled rotationActions_.
bool Tmshfrm::RotationControlsVisible() const { return rotationActions_.front()->isVisible(); }

void Tmshfrm::SetEditMode(EditMode mode) {
  mode_ = mode;
  SpeedButton2->setChecked(mode == EditMode::Remove);
  SpeedButton3->setChecked(mode == EditMode::Add);
  SpeedButton7->setChecked(mode == EditMode::Nodes);
  // Zoom and panning are off in every edit mode, so that chart drags are left to editing.
  Chart1->AllowZoom = mode == EditMode::None;
  Chart1->AllowPanning = mode == EditMode::None ? pmBoth : pmNone;
}

complexM Tmshfrm::ToData(int x, int y) const {
  // Turns pixel positions into data coordinates; row edits and node moves work in data units.
  return {Chart1->BottomAxis.CalcPosPoint(x), Chart1->LeftAxis.CalcPosPoint(y)};
}

void Tmshfrm::PlanClick(complexM at) {
  auto& s = *c_.State;
  bool changed = false;
  // The row functions return whether the mesh changed; only then are the cells redrawn.
  if (mode_ == EditMode::Remove)
    changed = mesh::RemoveNodeRow(s.MeshNodesXY, s.BasicDirection1, s.BasicDirection2, RemoveKind, at);
  else if (mode_ == EditMode::Add)
    changed = mesh::InsertNodeRow(s.MeshNodesXY, s.BasicDirection1, s.BasicDirection2, AddKind, at);
  if (changed) {
    Chart1->CancelMouse = true;
    DrawMeshCells();
  }
}

void Tmshfrm::Chart1MouseDown(TMouseButton button, int x, int y) {
  if (button == mbLeft && (mode_ == EditMode::Remove || mode_ == EditMode::Add)) PlanClick(ToData(x, y));
  // A right click in an edit mode toggles the row kind between X and Y, the same choice as the
  // button's menu.
  if (button == mbRight && mode_ == EditMode::Remove) RemoveKind = RemoveKind == mesh::RowKind::X ? mesh::RowKind::Y : mesh::RowKind::X;
  if (button == mbRight && mode_ == EditMode::Add) AddKind = AddKind == mesh::RowKind::X ? mesh::RowKind::Y : mesh::RowKind::X;
  // Any earlier pick is dropped on each press; only Nodes mode makes a new one.
  pickedI_ = pickedJ_ = -1;
  if (mode_ != EditMode::Nodes) return;
  // PickNode compares in pixels, so node positions are mapped through the chart axes.
  const auto pixelOf = [this](complexM p) {
    return complexM{double(Chart1->BottomAxis.CalcPosValue(p.re)), double(Chart1->LeftAxis.CalcPosValue(p.im))};
  };
  // The limits are taken at pick time and hold for the whole drag.
  if (mesh::PickNode(c_.State->MeshNodesXY, pixelOf, x, y, pickedI_, pickedJ_))
    pickedLimits_ = mesh::PickedNodeLimits(c_.State->MeshNodesXY, pickedI_, pickedJ_);
  else
    pickedI_ = pickedJ_ = -1;
}

void Tmshfrm::Chart1MouseUp(int x, int y) {
  if (mode_ == EditMode::Nodes && pickedI_ >= 0) {
    const complexM at = ToData(x, y);
    // The node moves only when released inside its limits; a release outside leaves it where it
    // was.
    if (pickedLimits_.Holds(at)) {
      c_.State->MeshNodesXY[pickedI_][pickedJ_] = at;
      DrawMeshCells();
    }
  }
  pickedI_ = pickedJ_ = -1;
}

void Tmshfrm::DrawMeshXYZ() {
  ReadOptions();
  auto p = Pipeline();
  std::string error;
  // On a depth error the message is shown, but the grid is still built from the NodeDepths held.
  if (!mesh::RebuildNodeDepths(p, error)) ShowError(error);
  const arararoffloat3dM grid = mesh::MeshNodeGrid(c_.State->MeshNodesXY, c_.State->NodeDepths);
  XYZFaces = mesh::MeshBoxFaces(grid);
  pelvanor::FitAxesToMesh(XYZView, grid, nullptr);
  if (Chart2) Chart2->Redraw3DView();
}

bool Tmshfrm::eventFilter(QObject* watched, QEvent* event) {
  if (Chart2 && watched == Chart2) {
    // A wheel step changes the 3D zoom by one; the mouse over the view gives it the focus.
    if (event->type() == QEvent::Wheel) {
      // Each wheel event changes the zoom by exactly one, whatever its delta; returning true keeps
      // the event from the view itself.
      XYZView.Camera.Zoom += static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? 1 : -1;
      Chart2->Redraw3DView();
      return true;
    }
    if (event->type() == QEvent::MouseMove && !Chart2->hasFocus()) Chart2->setFocus();
  }
  if ((watched == Edit1 || watched == Edit2) && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // Focus entering Edit1 hatches axis 0 and Edit2 axis 1; focus leaving either one removes the
    // hatch.
    hatchAxis_ = event->type() == QEvent::FocusIn ? (watched == Edit1 ? 0 : 1) : -1;
    Chart1->Repaint();
  }
  // Every event, including the focus events above, is still passed on to the base class.
  return QDialog::eventFilter(watched, event);
}

void Tmshfrm::DrawGuides(QPainter& painter) {
  const TRectI& r = Chart1->ChartRect;
  painter.save();
  // Guides are clipped to the plot area, so lines that reach beyond the axes do not cross the
  // margins.
  painter.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
  painter.setPen(QPen(Qt::red, 1));
  const auto pixel = [this](complexM p) {
    return QPointF(Chart1->BottomAxis.CalcPosValue(p.re), Chart1->LeftAxis.CalcPosValue(p.im));
  };
  if (hatchAxis_ >= 0) {
    const auto& b = Chart1->BottomAxis;
    const auto& l = Chart1->LeftAxis;
    // The hatch spans the current axis minimum and maximum, so it follows zoom and pan.
    for (const auto& [from, to] : mesh::DirectionHatch(hatchAxis_, S(hatchAxis_ == 0 ? Edit1 : Edit2), b.Minimum,
                                                       b.Maximum, l.Minimum, l.Maximum))
      painter.drawLine(pixel(from), pixel(to));
  }
  if (mode_ != EditMode::None && hasMouse_) {
    // A row of one first index ("X- subdiv") runs along the second direction.
    const mesh::RowKind kind = mode_ == EditMode::Remove ? RemoveKind : AddKind;
    const bool nodes = mode_ == EditMode::Nodes;
    const QPointF mouse(mouseX_, mouseY_);
    for (const complexM& end : mesh::DirectionCursorEnds(ToData(mouseX_, mouseY_), S(Edit1), S(Edit2),
                                                         nodes || kind == mesh::RowKind::Y,
                                                         nodes || kind == mesh::RowKind::X))
      painter.drawLine(mouse, pixel(end));
  }
  painter.restore();
}

void Tmshfrm::Autocorrect1Click() {
  // Autocorrect moves mesh nodes only, so the cells are redrawn but the stations are not.
  mesh::AutocorrectMesh(*c_.State, c_.State->MeshNodesXY, mesh::AutocorrectMode::Survey);
  DrawMeshCells();
}

void Tmshfrm::ApplyStep(int axis, const std::string& answer) {
  ReadOptions();
  const double r = mesh::AxisRange(*c_.Options, axis);
  QSpinBox* spin = axis == 0 ? SpinEdit1 : SpinEdit2;
  int divisions = spin->value();
  // The spin keeps its value when ApplyStepAnswer does not accept the answer for range r.
  if (mesh::ApplyStepAnswer(answer, r, divisions)) spin->setValue(divisions);
}

void Tmshfrm::showEvent(QShowEvent* event) {
  // The dialog is reused: each showing drops kriging points, hides the map, resets the zoom and
  // clears the message.
  c_.State->KrigingPoints.clear();
  if (c_.State->MeshFirstBuild) {
    // On a first build, the mesh type, division type and option check boxes are set in the widgets
    // only; the options pick them up at the next ReadOptions.
    ComboBox1->setCurrentIndex(static_cast<int>(mesh::MeshType::General));
    ComboBox2->setCurrentIndex(static_cast<int>(mesh::DivideType::Automatic));
    for (QCheckBox* box : {CheckBox2, CheckBox8, CheckBox3, CheckBox4, CheckBox1}) box->setChecked(false);
  }
  ShowTopographyMap(false);
  Chart1->UndoZoom();
  ShowError({});
  // The XYZ page left open shows this mesh, not the one of the last showing.
  if (PageControl1->currentIndex() == 1) DrawMeshXYZ();
  QDialog::showEvent(event);
}

void Tmshfrm::done(int result) {
  bool unused = false;
  // Without a caller's MeshCloseAllowed, a local flag is passed and whatever is written to it is
  // dropped.
  bool& allowedFlag = c_.MeshCloseAllowed ? *c_.MeshCloseAllowed : unused;
  // A refused close returns without calling QDialog::done, so the dialog stays open.
  if (!mesh::MeshCloseAllowedNow(result == QDialog::Accepted, !c_.State->MeshNodesXY.empty(), allowedFlag)) return;
  QDialog::done(result);
}
