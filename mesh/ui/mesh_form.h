#pragma once
// The "Mesh constructor" window `Tmshfrm`: the option controls bound to MeshOptions, the plan
// chart with cells, stations and the topography map, the rebuild, survey rotation and undo, the
// topography menu, plan-view mesh editing and "Apply and close". Every computation is the mesh
// library's (mesh/mesh_constructor.h, plan_editing.h, topography_picture.h). GUI thread only.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>
#include <array>

#include "mesh/mesh_constructor.h"
#include "mesh/plan_editing.h"
#include "platform/chart/chart_widget.h"
#include "view3d/view3d_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace pelvanor {
class View3DWidget;
}

namespace pelvanor::chart {
class TChartImageTool;
class TMapSeries;
class TPointSeries;
class TLineSeries;
}  // namespace pelvanor::chart

class Tmshfrm : public QDialog {
 public:
  // What the window works on; every pointer must outlive the window.
  struct Context {
    pelvanor::mesh::MeshState* State = nullptr;
    pelvanor::mesh::MeshOptions* Options = nullptr;
    pelvanor::LDLState* Solver = nullptr;  // the program's LDL solver
    const pelvanor::arofdoubleM* ObsSettings = nullptr;
    double* SurveyRotationUndo = nullptr;
    bool* MeshCloseAllowed = nullptr;  // the main window's flag (see the close rule)
    bool AutoBuild3DMesh = true;
    // "Apply and close" has taken the mesh (the main window drops its engine caches).
    std::function<void()> OnMeshApplied;
    // "Remove topography": height 0 for every observation point of both fields.
    std::function<void()> RemoveObservationHeights;
    // Questions (the topography check); a Yes/No box when empty.
    pelvanor::mesh::AskYesNo Ask;
  };
  explicit Tmshfrm(Context context, QWidget* parent = nullptr);

  // The rebuild ("Rebuilds mesh with new settings."); false when a step failed (its error shows
  // under the options).
  bool SpeedButton1Click();
  // "Apply and close".
  void Button1Click();
  // "Rotate" and "Undo rotation".
  void SpeedButton5Click();
  void SpeedButton6Click();
  // The topography menu.
  void ImportTopography(const QString& fileName);
  void RemoveTopography();
  bool SaveTopography(const QString& fileName);
  // The topography map on or off (SpeedButton4, left click); nothing without an XY mesh.
  void ShowTopographyMap(bool on);
  // Enabled and visible states of the option controls and the "Z - axis" caption.
  void UpdateDivisionControls();
  void DrawMeshCells();
  void DrawStations();
  // The controls from the options (after ApplyMeshSettings) and back.
  void ShowOptions();
  void ReadOptions();
  // "Mesh constructor" of the main window hides the rotation controls for its showing.
  void SetRotationControlsVisible(bool visible);
  bool RotationControlsVisible() const;
  // Plan editing at a data position: the mode's action as a left click there.
  enum class EditMode { None, Remove, Add, Nodes };
  void SetEditMode(EditMode mode);
  void PlanClick(pelvanor::complexM at);
  pelvanor::mesh::RowKind RemoveKind = pelvanor::mesh::RowKind::X, AddKind = pelvanor::mesh::RowKind::X;
  // The "XYZ view": the depth rows rebuilt and the node box drawn (DrawMeshXYZ); the tab shows
  // nothing without OpenGL.
  void DrawMeshXYZ();
  // "Autocorrect".
  void Autocorrect1Click();
  // The step dialog of a division spin (axis 0 or 1); answer as typed.
  void ApplyStep(int axis, const std::string& answer);

  // Widgets.
  pelvanor::chart::TChart* Chart1;
  pelvanor::chart::TMapSeries* Series2;       // cells
  pelvanor::chart::TPointSeries* Series1;     // stations
  pelvanor::chart::TLineSeries* lnsrsSeries4;  // spans the topography picture
  pelvanor::chart::TPointSeries* Series3;     // height points
  pelvanor::chart::TChartImageTool* ChartTool1;
  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton7, *SpeedButton4, *SpeedButton5, *SpeedButton6;
  QLineEdit* Edit10;
  QComboBox *ComboBox1, *ComboBox2;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8,
      *CheckBox9;
  // Edit1 and Edit2 start null: the event filter compares with them before BuildControls creates them.
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
  QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5, *SpinEdit6, *SpinEdit7;
  QGroupBox *ExtraDivGroup, *RangesGroup, *ZAxisGroup;
  QPushButton* Button1;
  QLabel* ErrorLabel;
  QMenu* PopupMenu4;
  QTabWidget* PageControl1;
  pelvanor::View3DWidget* Chart2 = nullptr;  // the "XYZ view" (null without OpenGL)
  pelvanor::View3DState XYZView;             // its view state
  std::vector<std::array<pelvanor::float3d, 4>> XYZFaces;  // the cell outlines it draws

 protected:
  void done(int result) override;  // the close rule
  void showEvent(QShowEvent* event) override;

 private:
  pelvanor::mesh::MeshPipeline Pipeline();
  void ShowError(const std::string& error);
  void AfterBuild(bool ok, const std::string& error);
  void BuildControls();
  // The start size, bounded by the screen's free area.
  void FitStartSizeToScreen();
  void BuildChart();
  void Chart1MouseDown(pelvanor::chart::TMouseButton button, int x, int y);
  void Chart1MouseUp(int x, int y);
  pelvanor::complexM ToData(int x, int y) const;
  void RefreshTopographyMap();
  // The guide lines over the plan: the hatch of the axis field being edited and the cursor lines
  // of the editing modes.
  void DrawGuides(QPainter& painter);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Context c_;
  std::vector<QAction*> rotationActions_;  // toolbar actions of SpeedButton5, SpeedButton6, Edit10
  EditMode mode_ = EditMode::None;
  int pickedI_ = -1, pickedJ_ = -1;
  int hatchAxis_ = -1;          // the axis whose angle field has the focus, -1 none
  bool hasMouse_ = false;       // the mouse position over the plan is known
  int mouseX_ = 0, mouseY_ = 0;
  pelvanor::mesh::NodeLimits pickedLimits_;
};
