#pragma once
// The main window's data views bound to the project's observations: the data map (contour,
// graphics or points map of observed, calculated or misfit values, the current line in red, the
// plan trace of the section's plane) in the upper-left pane, the profile chart of the current line
// (observed values with weight bars, the calculated curve) in the lower-left pane, the line list
// `ComboBox1`, the field switch ("Magnetic mode", "Gravity mode") and the "Data" menu's view items.
// The views redraw after every open and every result, and their settings are kept per model
// parameter and in the project.

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "app/data_views.h"
#include "app/loaded_data.h"
#include "app/project_state.h"
#include "app/ui/line_graph_overlay.h"
#include "model/model_views.h"
#include "platform/chart/chart_widget.h"
#include "views2d/ui/pseudo_section_2d.h"

class TpvMainForm;
class TpvMainRun;
class TpvProjectFiles;
class TpvModelSectionBinding;
class TpvModelViewBinding;

namespace pelvanor::chart {
class TPointSeries;
class TLineSeries;
}  // namespace pelvanor::chart

class TpvDataViewsBinding : public QObject, public pelvanor::model::ViewSettingsComponents {
  Q_OBJECT
public:
  // Puts the data map into the pane `PseudoSection2d4` and the profile chart into `Chart1`, wires
  // the "Data" menu's view items, `ComboBox1`, the field buttons, and chains onto run's ShowData,
  // files' AfterOpen, GatherViewValues and PrepareLoadedData, and the section's model views (these
  // components, the refresh hooks, the plane shown). Create it after section. All arguments must
  // outlive this object. GUI thread only.
  TpvDataViewsBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                      TpvModelSectionBinding& section, TpvModelViewBinding& modelView);
  ~TpvDataViewsBinding() override;
  TpvDataViewsBinding(const TpvDataViewsBinding&) = delete;
  TpvDataViewsBinding& operator=(const TpvDataViewsBinding&) = delete;

  // The data map and its two marks: the current line's points (PointSeries1) and the plan trace of
  // the section's plane (LineSeries1). Owned by the pane.
  QPointer<pelvanor::views2d::TPseudoSection2d> PseudoSection2d4;
  pelvanor::chart::TPointSeries* PointSeries1 = nullptr;
  pelvanor::chart::TLineSeries* LineSeries1 = nullptr;
  // The profile chart: observed values (Series1, with the lists "123", the point's index, and the
  // weight-bar ends "1234") and calculated values (Series2). Owned by the pane.
  QPointer<pelvanor::chart::TChart> ProfileChart;
  pelvanor::chart::TPointSeries* Series1 = nullptr;
  pelvanor::chart::TLineSeries* Series2 = nullptr;
  // Index in Series1 of the observed value being dragged; -1 none.
  int DraggedProfilePoint = -1;
  // The per-line points of the graphics and points maps.
  LineGraphLines Lines;

  // The data map's line-graph overlay (not owned; null until the map offers one: "Graphics map"
  // and "Points map" stay disabled and the contour map is shown in their place).
  void SetLineGraphOverlay(LineGraphOverlay* overlay);
  // The "Data filter" window of PrepareLoadedData (empty: no filter step).
  DataFilterPolygon DataFilter;

  // The views' operations (see the main window's data views).
  void ShowLineProfile();
  void ShowDataMap();
  void FillDataMapValues(int kind);
  void FillLineGraphPoints();
  void FillLineList();
  void BuildSurveyPoints();
  void ShowCurrentLine();
  void SetActiveField(int field);
  // After new values: FillDataMapValues, the overlay's bounds, ShowLineProfile, ShowDataMap.
  void ShowData();
  // After a text data file or a synthetic survey was loaded.
  void PrepareLoadedData();
  // The data map emptied for new data: points, pictures, marks, axes automatic.
  void ResetDataMap();
  // After survey lines were applied: the line list, profile, line graphs, map, current line, 3D view.
  void RefreshAfterLinesChanged();

  // Handlers.
  void Data1Click();
  void Observed1Click();
  void Calculateddata1Click();
  void Datamisfit1Click();
  void Graphicsmap1Click();
  void Contourmap1Click();
  void Pointsmap1Click();
  void ComboBox1Change();
  void Chart1MouseWheel(int delta);
  void SwitchField(int field);  // SpeedButton5Click (0) / SpeedButton7Click (1)
  void ShowMapCursorInfo();

  // ViewSettingsComponents: 1 the map's contour settings, 3 the line-graph settings, 4 and 5 the
  // curve overlays' settings, 6 and 7 their series styles, 8 the profile chart's left axis, 9 and
  // 10 the styles of Series1 and Series2.
  bool HasDataMap() const override { return true; }
  bool HasAxis() const override { return true; }
  bool HasSeries(int) const override { return true; }
  std::string ToText(int field) const override;
  void FromText(int field, const std::string& text) override;

private:
  void BuildDataMap();
  void BuildProfileChart();
  void WireMenus();
  void WireToolBar();
  void ShowLineGraphMap(int viewMode);
  void ResetLineGraphSettings(int field);
  void ShowContourMap(int field, int viewKind);
  void ShowBoreholes();
  void CheckDataMenu();
  void AfterOpen();
  void ApplyStoredWindowValues();
  void GatherWindowValues(pelvanor::data::ProjectExtras& extras);
  void ProfileMouseDown(pelvanor::chart::TMouseButton button, pelvanor::chart::TShiftState shift, int x, int y);
  void ProfileMouseMove(int x, int y);
  int Field() const;
  bool HasXYMesh() const;
  bool HasCalculatedData() const;
  pelvanor::data::ProjectWindowValues& Window();
  // DataMapKind, or the contour map while there is no line-graph overlay to draw the others (the
  // kind chosen is kept and stored).
  int ShownMapKind();

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelSectionBinding& section_;
  TpvModelViewBinding& modelView_;
  LineGraphOverlay* overlay_ = nullptr;
  std::string lineGraphText_;                     // field 3 while there is no overlay
  std::vector<pelvanor::StationMark> surveyPoints_;
};
