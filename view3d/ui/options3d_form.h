#pragma once
// `Tfrm3dset`, "3D options": the control panel of the 3D view. Five pages, one per display mode
// ("Pie-cut", "Inside", "Multi-slide", "Isosurface", "Cross-planes"), and a footer with "Ok", the
// default opacity and the opacity editor's button. Every control writes the view state at once
// through the controller, which redraws the 3D view; there is no Cancel. The form owns the 3D
// view's popup menu `pm1` and the paste options `PopupMenu1`. Dialogs of other windows (axis
// editors, print preview, the blanking polygon, smoothing, the half-space question) are reached
// through the hooks below. Code that fills the controls runs under the controller's guard with
// the controls' signals blocked, so no handler runs. GUI thread only.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "numerics/arrays.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_widget.h"
#include "view3d/options3d_controller.h"
#include "view3d/ui/opacity_editor_form.h"
#include "view3d/ui/opengl_settings_form.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace pelvanor {

class Tfrm3dset : public QDialog {
 public:
  // controller, view and model must outlive the form.
  Tfrm3dset(Options3DController& controller, View3DState& view, model::ModelState& model, QWidget* parent = nullptr);

  // --- what the form reads of the 2D model section ---
  std::function<ColourRange()> SectionColourRange;
  std::function<bool()> SectionLogScale;
  std::function<TColor(double)> SectionValueToColor;
  // --- dialogs of other windows ---
  std::function<void(int axis)> ShowAxisEditor;  // 0 "X - axis" (bottom), 1 "Y - axis" (depth), 2 "Z - axis" (left)
  std::function<void()> ShowPrintPreview;
  std::function<void()> AskHalfspaceValue;
  std::function<std::optional<arofcomplexM>(const arofcomplexM&)> EditBlankingPolygon;
  std::function<bool(arararofdoubleM&)> RunSmoothing;
  // Shows the "OpenGL settings" editor modally (exec unless a test replaces it).
  std::function<void(TOpenGLSettingsForm&)> ShowOpenGLSettings;

  // Fills every control from the state (under the guard): the cut sliders' ranges and
  // positions, the isosurface range, values and edits, the page of View3DMode.
  void LoadViewSettings();
  // LoadViewSettings, then the dialog shown modally.
  void N3Dsettings1Click();
  // The check marks of pm1's items from the state.
  void SyncShowMenu();
  // The paste button's left click.
  void PasteSectionToRows() { Controller.PasteSectionToRows(); }
  // Sets the guard and blocks the controls' signals / lifts both.
  void MuteOptionHandlers();
  void RestoreOptionHandlers();

  Options3DController& Controller;

  // Footer.
  QPushButton* abcPicBtn1;
  QSpinBox* SpinEdit1;
  QToolButton* SpeedButton1;
  QTabWidget* PageControl1;
  // Pages.
  QCheckBox *CheckBox4, *CheckBox7, *CheckBox8;  // "Smooth" on pages 0, 2, 4
  QSlider *TrackBar1, *TrackBar2, *TrackBar3, *TrackBar5, *TrackBar6, *TrackBar7;  // cuts
  QSlider* TrackBar4;                             // cell size
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox13, *CheckBox12;
  std::array<QCheckBox*, 3> IsosurfaceBoxes;      // CheckBox9..CheckBox11
  std::array<QSlider*, 3> IsosurfaceSliders;      // TrackBar8..TrackBar10
  std::array<QLineEdit*, 3> IsosurfaceEdits;      // Edit9..Edit11
  QSlider* TrackBar11;                            // smoothness
  chart::TChart* Chart1;                          // colour strip
  chart::TPointSeries* Series1;
  Tgipstrans* gipstrans;

  // The 3D view's popup and the paste options.
  QMenu* pm1;
  QMenu *Planecut1, *Model1, *A1, *Show1;
  QAction *N3Dsettings1, *OpenGLsettings1, *Printpreview1, *XZ1, *YZ1, *XY1, *Halfspacevalue1, *Clear1, *Clearlimits1, *MinMaxauto1,
      *Smoothraster1, *Xaxis1, *Yaxis1, *Zaxis1, *Cuttingplane1, *Survey1, *Colored1, *Boreholes1, *Background1,
      *Blankdata1, *Blankingpolygon1, *Synchronouscut1, *XYZ1111;
  QMenu* PopupMenu1;
  QAction *Current1, *Current2, *Current3, *Allparams1;

  // Handlers that tests call as the user would.
  void SpeedButton1Click();
  // "OpenGL settings" (a hidden item): the canvas's lights and material edited; an accepted
  // editor's settings replace them and the view is redrawn.
  void OpenGLsettings1Click();
  void TabSheet4Show();

 private:
  QWidget* BuildPieCutPage();
  QWidget* BuildInsidePage();
  QWidget* BuildMultiSlidePage();
  QWidget* BuildIsosurfacePage();
  QWidget* BuildCrossPlanesPage();
  // A page of a "Smooth" box over the three cut sliders (XZ, YZ, XY), wired to their handlers.
  QWidget* BuildCutPage(QCheckBox* smooth, const std::array<QSlider*, 3>& cuts);
  void BuildFooter();
  void BuildMenu();
  void BuildPasteMenu();
  void SmoothClicked(QCheckBox* box);
  void ShowCutSliders(int page);
  void Chart1AfterDraw(QPainter& painter);
  QList<QWidget*> Controls() const;

  View3DState& view_;
  model::ModelState& model_;
  std::optional<Options3DController::Guard> guard_;
};

}  // namespace pelvanor
