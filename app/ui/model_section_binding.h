#pragma once
// The main window's 2D model section bound to the project's model: the section widget in the
// lower-right pane (ActiveSection), the model views the model code talks to, edits stored into
// the model at once (StoreSectionEdits), the section's colour scale handed to the 3D view
// (SectionColorScaleChanged), the plane re-shown after every open and every new model, the
// stepping from plane to plane (wheel and the toolbar's arrows), the "Plane" menu, "Block-section",
// "Smooth section" and "2D mode" (kept in the project), copying the plane, the window's keys
// (FormKeyDown) and the status texts.

#include <QPointer>
#include <utility>
#include <vector>

#include "app/project_state.h"
#include "app/ui/model_view_binding.h"
#include "model/model_views.h"
#include "views2d/ui/model_section_widget.h"

class TpvMainForm;
class TpvMainRun;
class TpvProjectFiles;

class TpvModelSectionBinding {
public:
  // Puts the section into the form's pane `TModelSection2d1`, hands the model views to files and
  // chains onto run's ShowModel and files' AfterOpen (after the hooks already set, so create it
  // after modelView). All arguments must outlive this object. GUI thread only.
  TpvModelSectionBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                         TpvModelViewBinding& modelView);
  ~TpvModelSectionBinding();
  TpvModelSectionBinding(const TpvModelSectionBinding&) = delete;
  TpvModelSectionBinding& operator=(const TpvModelSectionBinding&) = delete;

  // The section (owned by the pane).
  QPointer<pelvanor::views2d::TTModelSection2d> ActiveSection;
  // The views the model code calls (the section and the hooks into the 3D view).
  pelvanor::model::ModelViews Views;

  // After an edit in the section: its plane (in "2D mode" every plane along the normal) into the
  // active parameter's CellValues and CellLimits; then the 3D view redraws.
  void StoreSectionEdits();
  // After a change of the section's colour scale: the active parameter's ColorRange, CursorValue
  // and ColorScaleLog, and the 3D view's colours and palette, from the section.
  void SectionColorScaleChanged();
  // After an open: the parameter selected anew (nothing written back).
  void AfterOpen();
  // After a new model: the plane shown again without writing the old one back.
  void ShowModel();
  // Steps the plane shown by delta along its normal; the selection stays. A step beyond the first
  // or last cell plane changes nothing.
  void StepPlane(int delta);
  // "XZ", "YZ", "XY" (kind 0, 1, 2): the last plane shown of that kind (the 3D cut index); the
  // selection is cleared.
  void ShowPlaneKind(int kind);
  // Opening "Plane": "XZ", "YZ", "XY" checked by the plane shown, "Autosize" by its option.
  void Plane1Click();
  // "Autosize": toggles the option and shows the same plane again.
  void Autosize1Click();
  // "Copy 2D section model (current cut)": the plane shown of the enabled parameters into the
  // plane buffer (only with a mesh).
  void abcToolbarButton2Click();
  // DrawCellGroupOutlines: black borders between the cells of different CellGroups on the plane
  // shown (until another plane is shown) and the groups' outlines in the 3D view.
  void DrawCellGroupOutlines();
  // The borders drawn on the section now, in its coordinates.
  std::vector<std::pair<pelvanor::complexM, pelvanor::complexM>> GroupBorders;
  // A key that reached the main window: Ctrl+R starts or stops the 3D rotation, every other key
  // goes to the section's key handler. True when the key was used.
  bool FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
  // Opening the "Model" menu: "Block-section" / "Smooth section" checked by the section's mode,
  // the "Infinite borders" caption by its setting.
  void Model1Click();

private:
  void HandColoursTo3D();
  void SetSmooth(bool on);
  void PaintGroupBorders(QPainter& painter);
  void ApplyWindowValues();
  bool AutomaticRange(pelvanor::complexM& range);

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelViewBinding& modelView_;
  QPointer<QObject> keyFilter_;  // FormKeyDown's event filter on the form
  bool forwardingKey_ = false;
};
