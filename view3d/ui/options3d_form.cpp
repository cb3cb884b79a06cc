/*
 * Builds the tool dialog "3D options": five tabs, a footer with the default opacity and the
 * opacity editor's button, the view menu `pm1`, and the paste-option menu. Most widgets forward
 * their changes to `Options3DController`. The menus also read or call View3DState, ModelState and
 * std::function hooks that supply the 2D section's colours, range and log scale.
 * `LoadViewSettings` fills the widgets from the state between `MuteOptionHandlers` and
 * `RestoreOptionHandlers`, so loading does not echo back into the controller. The child
 * `Tgipstrans` edits the active parameter's opacity curve in place.
 */
#include "view3d/ui/options3d_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "model/model_views.h"
#include "numerics/number_text.h"
#include "numerics/palettes.h"

namespace pelvanor {

namespace {

// Shared by the Smooth boxes of the pie-cut, multi-slide and cross-planes pages, which are kept in
// step by `SmoothClicked`.
const char* const SmoothHint =
    "Type of image \nOFF: each cell has a specific color corresponding to parameter.\n"
    "ON: interpolation of color between the cell's nodes.";

// Every option slider runs 0..100 with a page step of 10. The cut sliders get their real maxima
// later, in `LoadViewSettings`.
QSlider* Slider(const QString& name, const QString& hint) {
  auto* s = new QSlider(Qt::Horizontal);
  s->setObjectName(name);
  s->setRange(0, 100);
  s->setPageStep(10);
  s->setToolTip(hint);
  return s;
}

QCheckBox* CheckBox(const QString& name, const QString& caption, const QString& hint, bool checked) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setToolTip(hint);
  box->setChecked(checked);
  return box;
}

QAction* Item(QMenu* menu, const QString& name, const QString& caption, const QString& hint, bool checkable = false,
              bool checked = false) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  a->setCheckable(checkable);
  a->setChecked(checked);
  return a;
}

// The sliders and captions pair up by index, so the order of the slider array decides which cut
// direction each row shows.
QWidget* SliderRows(const std::array<QSlider*, 3>& sliders, const std::array<const char*, 3>& captions) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  for (int i = 0; i < 3; ++i) form->addRow(captions[i], sliders[i]);
  return page;
}

}  // namespace

// The controller, view state and model state are held by reference, so they have to outlive the
// dialog.
Tfrm3dset::Tfrm3dset(Options3DController& controller, View3DState& view, model::ModelState& model, QWidget* parent)
    : QDialog(parent), Controller(controller), view_(view), model_(model) {
  setObjectName("frm3dset");
  setWindowTitle("3D options");
  setWindowFlag(Qt::Tool);
  resize(427, 309);
  auto* layout = new QVBoxLayout(this);
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName("PageControl1");
  // The order of the tabs fixes the page indices used elsewhere: 0 is pie-cut, 3 is isosurface and
  // 4 is cross-planes. `View3DMode` is clamped to this same 0..4 range.
  PageControl1->addTab(BuildPieCutPage(), "Pie-cut");
  PageControl1->addTab(BuildInsidePage(), "Inside");
  PageControl1->addTab(BuildMultiSlidePage(), "Multi-slide");
  PageControl1->addTab(BuildIsosurfacePage(), "Isosurface");
  PageControl1->addTab(BuildCrossPlanesPage(), "Cross-planes");
  layout->addWidget(PageControl1);
  BuildFooter();
  // The opacity editor is created once as a child and reused by every press of "...".
  gipstrans = new Tgipstrans(this);
  gipstrans->Redraw3DView = [this] { model::CallHook(Controller.Hooks.Redraw3DView); };
  // Without a section colour hook, the strip is drawn with a zero TColor.
  gipstrans->ValueToColor = [this](double v) { return SectionValueToColor ? SectionValueToColor(v) : TColor{0}; };
  BuildMenu();
  BuildPasteMenu();

  // Pie-cut and cross-planes share `CutPlaneIndex`, so the sliders of the page just shown are
  // refreshed from it. The isosurface page redraws its range chart.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
    Controller.PageChanged(page);
    if (page == 0 || page == 4) ShowCutSliders(page);
    if (page == 3) TabSheet4Show();
  });
}

QWidget* Tfrm3dset::BuildPieCutPage() {
  CheckBox4 = CheckBox("CheckBox4", "Smooth", SmoothHint, true);
  TrackBar1 = Slider("TrackBar1", "Index of cutting plane|");
  TrackBar2 = Slider("TrackBar2", "Index of cutting plane");
  TrackBar3 = Slider("TrackBar3", "Index of cutting plane");
  return BuildCutPage(CheckBox4, {TrackBar1, TrackBar2, TrackBar3});
}

// Serves both the pie-cut and the cross-planes pages. Slider d, where 0 is XZ, 1 is YZ and 2 is
// XY, reports as `CutSliderChanged(d, value)`.
QWidget* Tfrm3dset::BuildCutPage(QCheckBox* smooth, const std::array<QSlider*, 3>& cuts) {
  QWidget* page = SliderRows(cuts, {"XZ", "YZ", "XY"});
  // `SliderRows` gives the page a QFormLayout, which this cast depends on. The Smooth box goes
  // above the three rows.
  static_cast<QFormLayout*>(page->layout())->insertRow(0, smooth);
  connect(smooth, &QCheckBox::toggled, this, [this, smooth] { SmoothClicked(smooth); });
  for (int d = 0; d < 3; ++d)
    connect(cuts[d], &QSlider::valueChanged, this, [this, d](int v) { Controller.CutSliderChanged(d, v); });
  return page;
}

QWidget* Tfrm3dset::BuildInsidePage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  TrackBar4 = Slider("TrackBar4", "Size of cells in percent of actual size");
  form->addRow("Cell size", TrackBar4);
  auto* GroupBox1 = new QGroupBox("Filters");
  auto* filters = new QVBoxLayout(GroupBox1);
  CheckBox1 = CheckBox("CheckBox1", "Hide half-space", "Remove half-space cells if ON", true);
  CheckBox2 = CheckBox("CheckBox2", "Cutted by planes", "", false);
  filters->addWidget(CheckBox1);
  filters->addWidget(CheckBox2);
  form->addRow(GroupBox1);
  connect(TrackBar4, &QSlider::valueChanged, this, [this](int v) { Controller.CellSizeChanged(v); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { Controller.HideHalfSpaceChanged(on); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { Controller.CuttedByPlanesChanged(on); });
  return page;
}

QWidget* Tfrm3dset::BuildMultiSlidePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  CheckBox13 = CheckBox("CheckBox13", "Automatic", "Automatic choice of cutting direction depends on point of view.", true);
  CheckBox7 = CheckBox("CheckBox7", "Smooth", SmoothHint, true);
  column->addWidget(CheckBox13);
  column->addWidget(CheckBox7);
  column->addStretch();
  connect(CheckBox13, &QCheckBox::toggled, this, [this](bool on) { Controller.MultiSlideAutomaticChanged(on); });
  // The toggle's value is ignored: `SmoothClicked` reads the box itself and updates the other two.
  connect(CheckBox7, &QCheckBox::toggled, this, [this] { SmoothClicked(CheckBox7); });
  return page;
}

QWidget* Tfrm3dset::BuildIsosurfacePage() {
  auto* page = new QWidget;
  auto* grid = new QVBoxLayout(page);
  const char* boxHints[] = {"Draw first isosurface", "Draw second isosurface", "Draw third isosurface"};
  const char* editHints[] = {"First isosurface value", "Second isosurface value", "Third isosurface value"};
  for (int n = 0; n < 3; ++n) {
    auto* row = new QHBoxLayout;
    // The names run CheckBox9..11, TrackBar8..10 and Edit9..11 for rows n = 0..2.
    IsosurfaceBoxes[n] = CheckBox(QString("CheckBox%1").arg(9 + n), QString("Isosurface%1").arg(n + 1), boxHints[n], false);
    IsosurfaceSliders[n] = Slider(QString("TrackBar%1").arg(8 + n), "Chooses isosurface value");
    // Only the user's moves change an isosurface: the value is taken when the slider is let go.
    IsosurfaceSliders[n]->setTracking(false);
    IsosurfaceEdits[n] = new QLineEdit;
    IsosurfaceEdits[n]->setObjectName(QString("Edit%1").arg(9 + n));
    IsosurfaceEdits[n]->setToolTip(editHints[n]);
    IsosurfaceEdits[n]->setMaximumWidth(80);
    row->addWidget(IsosurfaceBoxes[n]);
    row->addWidget(IsosurfaceSliders[n], 1);
    row->addWidget(IsosurfaceEdits[n]);
    grid->addLayout(row);
    connect(IsosurfaceBoxes[n], &QCheckBox::toggled, this,
            [this, n](bool on) { Controller.IsosurfaceEnabledChanged(n, on, isVisible()); });
    connect(IsosurfaceSliders[n], &QSlider::valueChanged, this, [this, n](int position) {
      // A returned text is shown in the edit with the edit's signals blocked, so `textChanged`
      // does not turn it back into a slider move.
      if (const auto text = Controller.IsosurfaceSliderChanged(n, position)) {
        const QSignalBlocker quiet(IsosurfaceEdits[n]);
        IsosurfaceEdits[n]->setText(QString::fromStdString(*text));
      }
    });
    connect(IsosurfaceEdits[n], &QLineEdit::textChanged, this, [this, n](const QString& text) {
      // The controller also learns whether the edit has focus. A returned position moves the
      // slider, and the slider's signals are blocked so that `IsosurfaceSliderChanged` does not
      // overwrite the typed text.
      if (const auto position = Controller.IsosurfaceValueTyped(n, text.toStdString(), IsosurfaceEdits[n]->hasFocus())) {
        const QSignalBlocker quiet(IsosurfaceSliders[n]);
        IsosurfaceSliders[n]->setValue(*position);
      }
    });
  }
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Smoothness"));
  TrackBar11 = Slider("TrackBar11", "Smoothness factor of isosurfaces");
  // With tracking off, the smoothness is sent only when the slider is released, not at every step
  // of a drag.
  TrackBar11->setTracking(false);
  row->addWidget(TrackBar11, 1);
  CheckBox12 = CheckBox("CheckBox12", "VolRender", "Adds half-transparent colored \"fog\" ", false);
  row->addWidget(CheckBox12);
  grid->addLayout(row);
  connect(TrackBar11, &QSlider::valueChanged, this, [this](int v) { Controller.SmoothnessChanged(v); });
  connect(CheckBox12, &QCheckBox::toggled, this, [this](bool on) { Controller.VolumeRenderChanged(on); });

  // Two invisible points, (min, 0) and (max, 1), span the bottom axis over the colour range. The
  // colour strip is painted in `Chart1AfterDraw`.
  Chart1 = new chart::TChart;
  Chart1->setObjectName("Chart1");
  Chart1->setMinimumHeight(48);
  Chart1->Legend.Visible = false;
  Chart1->Title.Visible = false;
  Chart1->AllowZoom = false;
  Chart1->AllowPanning = chart::pmNone;
  Chart1->MarginUnits = chart::muPixels;
  // Margins are in pixels (`muPixels`), 10 on each side, so the strip keeps a fixed inset whatever
  // the chart's width.
  Chart1->MarginLeft = Chart1->MarginRight = 10;
  for (chart::TChartAxis* axis : {&Chart1->LeftAxis, &Chart1->RightAxis, &Chart1->TopAxis}) axis->Visible = false;
  Chart1->BottomAxis.NoMenu = true;
  Chart1->BottomAxis.Grid.Visible = false;
  Series1 = &Chart1->AddSeries(std::make_unique<chart::TPointSeries>());
  Series1->Pointer.Visible = false;
  Chart1->OnAfterDraw = [this](QPainter& painter) { Chart1AfterDraw(painter); };
  grid->addWidget(Chart1);
  return page;
}

QWidget* Tfrm3dset::BuildCrossPlanesPage() {
  CheckBox8 = CheckBox("CheckBox8", "Smooth", SmoothHint, true);
  TrackBar5 = Slider("TrackBar5", "Index of cutting plane|");
  TrackBar6 = Slider("TrackBar6", "Index of cutting plane|");
  TrackBar7 = Slider("TrackBar7", "Index of cutting plane|");
  return BuildCutPage(CheckBox8, {TrackBar5, TrackBar6, TrackBar7});
}

void Tfrm3dset::BuildFooter() {
  auto* footer = new QHBoxLayout;
  auto* Label1 = new QLabel("Opacity");
  SpinEdit1 = new QSpinBox;
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setRange(0, 100);
  SpinEdit1->setValue(50);
  SpinEdit1->setToolTip("Sets default opacity (0-100)");
  SpeedButton1 = new QToolButton;
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("...");
  SpeedButton1->setToolTip("Sets opacity vs parameter");
  abcPicBtn1 = new QPushButton("Ok");
  abcPicBtn1->setObjectName("abcPicBtn1");
  footer->addWidget(Label1);
  footer->addWidget(SpinEdit1);
  footer->addWidget(SpeedButton1);
  footer->addStretch();
  footer->addWidget(abcPicBtn1);
  // `layout()` is the QVBoxLayout made in the constructor, so the footer can only be built after
  // it, below the tabs.
  static_cast<QVBoxLayout*>(layout())->addLayout(footer);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int v) { Controller.DefaultOpacityChanged(v, isVisible()); });
  connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm3dset::SpeedButton1Click);
  // The controller takes the OK before the dialog closes.
  connect(abcPicBtn1, &QPushButton::clicked, this, [this] {
    Controller.OkClicked();
    accept();
  });
}

void Tfrm3dset::BuildMenu() {
  pm1 = new QMenu(this);
  pm1->setObjectName("pm1");
  pm1->setToolTipsVisible(true);
  N3Dsettings1 = Item(pm1, "N3Dsettings1", "3D view settings", "Show 3D plotting main dialogue");
  OpenGLsettings1 = Item(pm1, "OpenGLsettings1", "OpenGL settings", "");
  // The item is hidden but still connected, so triggering it in code still opens the OpenGL
  // editor.
  OpenGLsettings1->setVisible(false);
  Printpreview1 = Item(pm1, "Printpreview1", "Print preview", "");
  Planecut1 = pm1->addMenu("Plane cut");
  Planecut1->setObjectName("Planecut1");
  Planecut1->menuAction()->setToolTip("Select cutting direction for 2D section");
  XZ1 = Item(Planecut1, "XZ1", "XZ", "", true);
  YZ1 = Item(Planecut1, "YZ1", "YZ", "", true);
  XY1 = Item(Planecut1, "XY1", "XY", "", true);
  Model1 = pm1->addMenu("Model");
  Model1->setObjectName("Model1");
  Model1->menuAction()->setToolTip("Operation with 3D model");
  Halfspacevalue1 = Item(Model1, "Halfspacevalue1", "Halfspace value", "Sets start half-space value");
  Clear1 = Item(Model1, "Clear1", "Clear model", "Return model to half-space");
  Clearlimits1 = Item(Model1, "Clearlimits1", "Clear limits", "Remove cell's limits");
  MinMaxauto1 = Item(Model1, "MinMaxauto1", "MinMax auto", "Find colorscale range automatically");
  Smoothraster1 = Item(Model1, "Smoothraster1", "Smooth/raster",
                       "Smooths or makes \"blocky\" current 3D model. Last option can be used for \"Blocks inversion\"");
  A1 = pm1->addMenu("Axises settings");
  A1->setObjectName("A1");
  A1->menuAction()->setToolTip("Settings for every axis");
  Xaxis1 = Item(A1, "Xaxis1", "X - axis", "");
  Yaxis1 = Item(A1, "Yaxis1", "Y - axis", "");
  Zaxis1 = Item(A1, "Zaxis1", "Z - axis", "");
  Show1 = pm1->addMenu("Show");
  Show1->setObjectName("Show1");
  Cuttingplane1 = Item(Show1, "Cuttingplane1", "Cutting plane", "Shows rectangle of cutting plave", true);
  Survey1 = Item(Show1, "Survey1", "Survey points", "Shows electrodes", true);
  Colored1 = Item(Show1, "Colored1", "Colored", "", true);
  Boreholes1 = Item(Show1, "Boreholes1", "Boreholes", "Shows boreholes", true, true);
  Background1 = Item(Show1, "Background1", "Background", "Shows background XY image if it loaded", true, true);
  Blankdata1 = Item(Show1, "Blankdata1", "Blank cells", "Shows cutted cells", true);
  Blankingpolygon1 = Item(Show1, "Blankingpolygon1", "Blanking polygon", "", true);
  Synchronouscut1 = Item(pm1, "Synchronouscut1", "Synchronous cut",
                         "if options is ON, 3D plot will be redraw on cutting  plane index change.", true);
  XYZ1111 = Item(pm1, "XYZ1111", "X:Y:Z =  1:1:1", "Sets equal scales for 3D model", true);

  // The lambdas below capture the controller by reference. This holds only while the controller
  // outlives the menu.
  auto& c = Controller;
  connect(N3Dsettings1, &QAction::triggered, this, &Tfrm3dset::N3Dsettings1Click);
  connect(OpenGLsettings1, &QAction::triggered, this, &Tfrm3dset::OpenGLsettings1Click);
  connect(Printpreview1, &QAction::triggered, this, [this] { model::CallHook(ShowPrintPreview); });
  // The checks are refreshed from `SectionPlaneKind` each time the submenu opens. A kind outside
  // 0..2 leaves all three unchecked.
  connect(Planecut1, &QMenu::aboutToShow, this, [this] {
    const int k = model_.SectionPlaneKind;
    XZ1->setChecked(k == 0);
    YZ1->setChecked(k == 1);
    XY1->setChecked(k == 2);
  });
  connect(XZ1, &QAction::triggered, this, [&c] { c.ShowPlaneAtCut(0); });
  connect(YZ1, &QAction::triggered, this, [&c] { c.ShowPlaneAtCut(1); });
  connect(XY1, &QAction::triggered, this, [&c] { c.ShowPlaneAtCut(2); });
  connect(Halfspacevalue1, &QAction::triggered, this, [this] { model::CallHook(AskHalfspaceValue); });
  connect(Clear1, &QAction::triggered, this, [&c] { c.ClearModel(); });
  connect(Clearlimits1, &QAction::triggered, this, [&c] { c.ClearLimits(); });
  connect(MinMaxauto1, &QAction::triggered, this, [&c] { c.MinMaxAuto(); });
  connect(Smoothraster1, &QAction::triggered, this, [this] { Controller.SmoothRaster(RunSmoothing); });
  // Each axis item passes its index (0 for X, 1 for Y, 2 for Z) to `ShowAxisEditor`. The binding
  // is copied into `axis` because a structured binding cannot be captured directly in C++17.
  for (const auto& [item, axis] : {std::pair{Xaxis1, 0}, std::pair{Yaxis1, 1}, std::pair{Zaxis1, 2}})
    connect(item, &QAction::triggered, this, [this, axis = axis] { model::CallHook(ShowAxisEditor, axis); });
  // "Blank cells" and the visibility of "Colored" depend on the controller's current state, so
  // they are read again each time the menu opens.
  connect(Show1, &QMenu::aboutToShow, this, [this] {
    const ShowMenuChecks checks = Controller.MenuChecks();
    Blankdata1->setChecked(checks.BlankData);
    Colored1->setVisible(checks.ColoredVisible);
  });
  connect(Cuttingplane1, &QAction::triggered, this, [&c] { c.ToggleCuttingPlane(); });
  connect(Survey1, &QAction::triggered, this, [&c] { c.ToggleSurveyPoints(); });
  connect(Colored1, &QAction::triggered, this, [&c] { c.ToggleColored(); });
  connect(Boreholes1, &QAction::triggered, this, [&c] { c.ToggleBoreholes(); });
  connect(Background1, &QAction::triggered, this, [&c] { c.ToggleBackground(); });
  connect(Blankdata1, &QAction::triggered, this, [&c] { c.ToggleBlankCells(); });
  connect(Blankingpolygon1, &QAction::triggered, this, [this] {
    Controller.BlankingPolygonClick(EditBlankingPolygon);
    // After the click, the check follows the model's flag and not the action's own toggle, so a
    // cancelled polygon edit shows the true state.
    Blankingpolygon1->setChecked(model_.BlankingPolygonChecked);
  });
  connect(Synchronouscut1, &QAction::triggered, this, [&c] { c.ToggleSynchronousCut(); });
  connect(XYZ1111, &QAction::triggered, this, [&c] { c.ToggleEqualScales(); });
}

void Tfrm3dset::BuildPasteMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  // A QActionGroup is exclusive by default, so only one of the three row options stays checked.
  // "All params" stays outside the group and toggles on its own.
  auto* rows = new QActionGroup(PopupMenu1);
  Current1 = Item(PopupMenu1, "Current1", "Current", "", true, true);
  Current2 = Item(PopupMenu1, "Current2", "Current&&+", "", true);
  Current3 = Item(PopupMenu1, "Current3", "Current&&-", "", true);
  PopupMenu1->addSeparator()->setObjectName("N1");
  Allparams1 = Item(PopupMenu1, "Allparams1", "All params", "", true);
  const std::array<QAction*, 3> options{Current1, Current2, Current3};
  for (int i = 0; i < 3; ++i) {
    rows->addAction(options[i]);
    connect(options[i], &QAction::triggered, this,
            [this, i] { Controller.PasteOption = static_cast<PasteRows>(i); });
  }
  connect(Allparams1, &QAction::toggled, this, [this](bool on) { Controller.PasteAllParameters = on; });
}

// These are the widgets whose signals are muted during loads. The menus and the OK button are not
// among them.
QList<QWidget*> Tfrm3dset::Controls() const {
  QList<QWidget*> controls{SpinEdit1,  PageControl1, CheckBox4, CheckBox7,  CheckBox8,  TrackBar1, TrackBar2,
                           TrackBar3,  TrackBar5,    TrackBar6, TrackBar7,  TrackBar4,  CheckBox1, CheckBox2,
                           CheckBox13, CheckBox12,   TrackBar11};
  for (int n = 0; n < 3; ++n) controls << IsosurfaceBoxes[n] << IsosurfaceSliders[n] << IsosurfaceEdits[n];
  return controls;
}

// The controller guard is set up before any signal is blocked, and `RestoreOptionHandlers` undoes
// this in reverse order. The calls do not nest: a second mute replaces the guard, and one restore
// unblocks everything.
void Tfrm3dset::MuteOptionHandlers() {
  guard_.emplace(Controller);
  for (QWidget* w : Controls()) w->blockSignals(true);
}

void Tfrm3dset::RestoreOptionHandlers() {
  for (QWidget* w : Controls()) w->blockSignals(false);
  guard_.reset();
}

// Clicking, say, CheckBox7 on sets CheckBox4 and CheckBox8 silently, with no recursion into this
// method. The controller then hears `SmoothChanged(true)` only once, after the handlers are
// restored.
void Tfrm3dset::SmoothClicked(QCheckBox* box) {
  const bool on = box->isChecked();
  MuteOptionHandlers();
  for (QCheckBox* other : {CheckBox4, CheckBox7, CheckBox8}) other->setChecked(on);
  RestoreOptionHandlers();
  Controller.SmoothChanged(on);
}

void Tfrm3dset::LoadViewSettings() {
  MuteOptionHandlers();
  CheckBox13->setChecked(view_.MultiSlideAutomatic);
  CheckBox12->setChecked(view_.VolumeRender);
  CheckBox1->setChecked(view_.HideHalfSpace);
  CheckBox2->setChecked(view_.CuttedByPlanes);
  // A `CellSizeFraction` of 0.254 becomes slider position 25.
  TrackBar4->setValue(static_cast<int>(std::nearbyint(view_.CellSizeFraction * 100)));
  for (QCheckBox* box : {CheckBox4, CheckBox7, CheckBox8}) box->setChecked(view_.SmoothColors);
  SpinEdit1->setValue(view_.DefaultOpacity);
  TrackBar11->setValue(view_.IsosurfaceSmoothness);
  const ColourRange range = SectionColourRange ? SectionColourRange() : view_.IsosurfaceRange;
  // The controller loads the isosurface values for the range before the rows below are filled from
  // `view_`.
  Controller.LoadIsosurfaceValues(range);
  for (int n = 0; n < 3; ++n) {
    IsosurfaceBoxes[n]->setChecked(view_.IsosurfaceEnabled[n]);
    // A stored percentage of 33.6 puts the slider at 34.
    IsosurfaceSliders[n]->setValue(static_cast<int>(std::nearbyint(view_.IsosurfacePercent[n])));
    IsosurfaceEdits[n]->setText(QString::fromStdString(FormatNumber(view_.IsosurfaceValues[n], 0, 1)));
  }
  const std::array<int, 3> maxima = Controller.CutSliderMaxima();
  const std::array<QSlider*, 6> cuts{TrackBar1, TrackBar2, TrackBar3, TrackBar5, TrackBar6, TrackBar7};
  // The six cut sliders share three maxima and indices through i % 3. For example, TrackBar5 (i =
  // 3) uses the XZ maximum and index, like TrackBar1.
  for (int i = 0; i < 6; ++i) {
    cuts[i]->setRange(0, maxima[i % 3]);
    cuts[i]->setValue(model_.CutPlaneIndex[i % 3]);
  }
  // A stored mode of 7 opens the cross-planes page (4), and -1 opens pie-cut (0).
  PageControl1->setCurrentIndex(std::clamp(view_.View3DMode, 0, 4));
  RestoreOptionHandlers();
  // `PageControl1` was muted while its index changed, so `currentChanged` did not fire. The
  // isosurface chart is therefore drawn here, after the restore.
  if (PageControl1->currentIndex() == 3) TabSheet4Show();
}

void Tfrm3dset::N3Dsettings1Click() {
  LoadViewSettings();
  exec();
}

// Copies the controller's flags and the view and model flags into the checkable items that
// `aboutToShow` does not refresh.
void Tfrm3dset::SyncShowMenu() {
  const ShowMenuChecks checks = Controller.MenuChecks();
  Cuttingplane1->setChecked(checks.CuttingPlane);
  Synchronouscut1->setChecked(checks.SynchronousCut);
  Survey1->setChecked(checks.SurveyPoints);
  XYZ1111->setChecked(checks.EqualScales);
  Colored1->setChecked(view_.ShowStationsColored);
  Boreholes1->setChecked(view_.ShowBoreholes);
  Background1->setChecked(view_.ShowBackground);
  Blankingpolygon1->setChecked(model_.BlankingPolygonChecked);
}

void Tfrm3dset::ShowCutSliders(int page) {
  // Any page other than 0 gets the cross-planes sliders.
  const std::array<QSlider*, 3> cuts =
      page == 0 ? std::array<QSlider*, 3>{TrackBar1, TrackBar2, TrackBar3} : std::array<QSlider*, 3>{TrackBar5, TrackBar6, TrackBar7};
  for (int d = 0; d < 3; ++d) cuts[d]->setValue(model_.CutPlaneIndex[d]);
}

void Tfrm3dset::SpeedButton1Click() {
  // Only an active parameter equal to 1 selects table 1. Any other value uses table 0.
  const int p = model_.ActiveParameter == 1 ? 1 : 0;
  // Without the hook, the stored range is used, with re as the minimum and im as the maximum.
  const ColourRange range = SectionColourRange ? SectionColourRange() : ColourRange{model_.ColorRange[p].re, model_.ColorRange[p].im};
  const bool log = SectionLogScale ? SectionLogScale() : model_.ColorScaleLog[p];
  const OpacityHistogram histogram = Controller.PrepareOpacityEditor(range, log);
  // The editor writes into `view_.OpacityTable[p]` directly, so drags change the view state
  // without an extra copy.
  gipstrans->Curve = &view_.OpacityTable[p];
  gipstrans->Fill(histogram, log);
  gipstrans->exec();
}

void Tfrm3dset::OpenGLsettings1Click() {
  TOpenGLSettingsForm editor(view_.OpenGL, this);
  if (ShowOpenGLSettings)
    ShowOpenGLSettings(editor);
  else
    editor.exec();
  // Whether the hook or `exec` ran the editor, only an accepted result passes its settings on to
  // the controller.
  if (editor.result() == QDialog::Accepted) Controller.SetOpenGLSettings(editor.Settings());
}

void Tfrm3dset::TabSheet4Show() {
  const ColourRange range = SectionColourRange ? SectionColourRange() : view_.IsosurfaceRange;
  Series1->Clear();
  Series1->AddXY(range.min, 0);
  Series1->AddXY(range.max, 1);
  // The axis is logarithmic only when a log-scale hook exists and returns true.
  Chart1->BottomAxis.SetLogarithmic(SectionLogScale && SectionLogScale());
  Chart1->Repaint();
}

void Tfrm3dset::Chart1AfterDraw(QPainter& painter) {
  if (!SectionValueToColor) return;
  const chart::TChartAxis& bottom = Chart1->BottomAxis;
  for (int x = bottom.IStartPos; x <= bottom.IEndPos; ++x) {
    const TColor c = SectionValueToColor(bottom.CalcPosPoint(x));
    painter.setPen(QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)));
    // Down to the axis line, so that the axis labels stay readable under the strip.
    painter.drawLine(x, 0, x, bottom.PosAxis - 1);
  }
}

}  // namespace pelvanor
