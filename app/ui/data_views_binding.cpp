/*
 * Binds the main window's data map and profile chart to the observed points of the active field,
 * and keeps the "Data" menu, the line list and the field buttons in step with them. The
 * constructor builds both chart widgets into the form's panes, wires menus and toolbar, then
 * chains its methods onto the hooks of the section views, the run and the project files, so these
 * views redraw after a run, an open, a load or a field switch. All methods share the window values
 * in `files_.Extras.Window` (view kind, map kind, line names and numbers), `form_.CurrentLine` and
 * `project_.Data.ObsPoints`, each indexed by `Field()`. The line-graph overlay is optional: until
 * `SetLineGraphOverlay` supplies one, the contour map is drawn in place of the graphics and points
 * maps. `ToText` and `FromText` carry the views' settings by field number for the saved view
 * settings.
 */
#include "app/ui/data_views_binding.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "chartext/axis_settings_text.h"
#include "chartext/series_style_text.h"
#include "data/obs_settings.h"
#include "model/section_handoff.h"
#include "numerics/number_text.h"
#include "platform/chart/chart_series.h"

namespace {

using namespace pelvanor;

// Converts through `QString::fromStdString`, which reads the bytes as UTF-8.
QString Text(const std::string& s) { return QString::fromStdString(s); }

// The view modes of the map component: 1 plan map, 2 graphs along the lines, 3 coloured points.
constexpr int kPlanMapMode = 1, kGraphsMode = 2, kColouredPointsMode = 3;
// Extra value list of Series1: the observed value's index in the field's points.
constexpr const char* kPointIndexList = "123";
constexpr int kProfileAxisMargin = 10;  // pixels between the profile's extremes and the frame

// Shows or hides a widget of the toolbar through its action.
void SetToolBarWidgetVisible(QToolBar* bar, QWidget* widget, bool visible) {
  // Qt shows or hides a widget placed on a `QToolBar` through its action; every action whose
  // widget matches is switched.
  for (QAction* item : bar->actions())
    if (bar->widgetForAction(item) == widget) item->setVisible(visible);
}

// Visibility of the first action holding the widget; a widget not on the bar counts as hidden, so
// the wheel handler then does nothing.
bool ToolBarWidgetVisible(QToolBar* bar, QWidget* widget) {
  for (QAction* item : bar->actions())
    if (bar->widgetForAction(item) == widget) return item->isVisible();
  return false;
}

// The pane shows content, edge to edge.
void FillPane(QWidget* pane, QWidget* content) {
  // The layout is installed on the pane and `addWidget` reparents content to the pane, which is
  // why the pane owns the chart widgets.
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
}

// A point series of round 3-pixel dots in one colour.
std::unique_ptr<chart::TPointSeries> RoundPoints(TColor colour) {
  auto series = std::make_unique<chart::TPointSeries>();
  // The chained assignment gives the series and its pointer brush the same colour.
  series->SeriesColor = series->Pointer.Brush.Color = colour;
  series->Pointer.Style = chart::psCircle;
  series->Pointer.HorizSize = series->Pointer.VertSize = 3;
  return series;
}

// Hands the series to the chart and returns the reference `AddSeries` gives back, which callers
// keep as a typed pointer; the legend never lists these series.
template <class T>
T& AddHiddenFromLegend(chart::TChartModel& chart, std::unique_ptr<T> series) {
  series->ShowInLegend = false;
  return chart.AddSeries(std::move(series));
}

}  // namespace

TpvDataViewsBinding::TpvDataViewsBinding(TpvMainForm& form, ProjectState& project, TpvMainRun& run,
                                         TpvProjectFiles& files, TpvModelSectionBinding& section,
                                         TpvModelViewBinding& modelView)
    : QObject(&form), form_(form), project_(project), files_(files), section_(section), modelView_(modelView) {
  // The widgets and series are built before anything is wired, because every menu handler and hook
  // step below dereferences them.
  BuildDataMap();
  BuildProfileChart();
  WireMenus();
  WireToolBar();
  auto& views = section_.Views;
  // Registers this object as the views' settings components; the destructor clears the slot only
  // if it still points here.
  views.components = this;
  // Added after the steps of the other bindings; a step does nothing once these views are gone.
  const QPointer<TpvDataViewsBinding> self(this);
  // Wraps a member function in a step that runs only while `self` is non-null; `QPointer` turns
  // null once this `QObject` is destroyed.
  const auto step = [self](void (TpvDataViewsBinding::*action)()) {
    return std::function<void()>([self, action] {
      if (self) (self->*action)();
    });
  };
  views.hooks.ShowLineProfile = Chain<>(std::move(views.hooks.ShowLineProfile), step(&TpvDataViewsBinding::ShowLineProfile));
  views.hooks.ShowDataMap = Chain<>(std::move(views.hooks.ShowDataMap), step(&TpvDataViewsBinding::ShowDataMap));
  views.hooks.ResetViews = Chain<>(std::move(views.hooks.ResetViews), step(&TpvDataViewsBinding::ResetDataMap));
  views.hooks.FitDataToMesh = Chain<>(std::move(views.hooks.FitDataToMesh), step(&TpvDataViewsBinding::BuildSurveyPoints));
  views.hooks.SetActiveField = Chain<int>(std::move(views.hooks.SetActiveField), std::function<void(int)>([self](int field) {
                                            if (self) self->SetActiveField(field);
                                          }));
  // The plane's trace is part of what `ShowCurrentLine` draws, so showing another plane redraws
  // the current line's marks when the map exists.
  views.hooks.OnPlaneShown = Chain<>(std::move(views.hooks.OnPlaneShown), std::function<void()>([this] {
                                       if (PseudoSection2d4) ShowCurrentLine();
                                     }));
  // Rebuilt on every call, so the 3D view always gets marks for the current field and line; the
  // lambda returns a copy of `surveyPoints_`.
  modelView_.SurveyPoints = [this] {
    BuildSurveyPoints();
    return surveyPoints_;
  };
  // Read live from the window values, so a view-kind change made here is seen at once.
  modelView_.DataViewKind = [this] { return Window().DataViewKind; };
  run.ShowData = Chain<>(std::move(run.ShowData), std::function<void()>([this] { ShowData(); }));
  // The bool passed to `AfterOpen` is ignored; every open refreshes these views.
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool) { AfterOpen(); }));
  files.GatherViewValues = Chain<data::ProjectExtras&>(
      std::move(files.GatherViewValues),
      std::function<void(data::ProjectExtras&)>([this](data::ProjectExtras& e) { GatherWindowValues(e); }));
  files.PrepareLoadedData = Chain<>(std::move(files.PrepareLoadedData), std::function<void()>([this] { PrepareLoadedData(); }));
}

// Clears the callbacks that capture `this`; the components slot is cleared only when no other
// object has taken it since. The widgets are deleted through their `QPointer`s, which are null if
// the panes already destroyed them, making the delete a no-op.
TpvDataViewsBinding::~TpvDataViewsBinding() {
  auto& views = section_.Views;
  if (views.components == this) views.components = nullptr;
  modelView_.SurveyPoints = nullptr;
  modelView_.DataViewKind = nullptr;
  delete PseudoSection2d4.data();
  delete ProfileChart.data();
}

void TpvDataViewsBinding::BuildDataMap() {
  // The map shows the current line's points in red with marks on, so `ShowCurrentLine` can put the
  // line's name as a label on one point.
  PseudoSection2d4 = new views2d::TPseudoSection2d;
  PseudoSection2d4->setObjectName("DataMap");
  FillPane(form_.PseudoSection2d4, PseudoSection2d4);
  auto points = RoundPoints(chart::clRed);
  points->Title = "PointSeries1";
  points->Marks.Visible = true;
  points->Marks.Transparent = true;
  points->Marks.Arrow.Visible = false;
  points->Marks.Clip = true;  // the line's name stays inside the map at its edges
  PointSeries1 = &AddHiddenFromLegend(*PseudoSection2d4, std::move(points));
  auto trace = std::make_unique<chart::TLineSeries>();
  trace->Title = "LineSeries1";
  trace->SeriesColor = chart::clBlack;
  trace->Pen.Width = 2;
  // The trace runs over the whole mesh, padding included: it marks where the section lies within
  // the data shown and never widens the map (a plane on the padded edge would sit on its frame).
  trace->NoAutoX = trace->NoAutoY = true;
  LineSeries1 = &AddHiddenFromLegend(*PseudoSection2d4, std::move(trace));
  // Cursor moves over the map write its position and value into status panel 1.
  PseudoSection2d4->OnCursorInfo = [this](views2d::TPseudoSection2d&) { ShowMapCursorInfo(); };
}

void TpvDataViewsBinding::BuildProfileChart() {
  // Profile chart of the current line: Series1 the observed values, Series2 the calculated curve.
  ProfileChart = new chart::TChart;
  ProfileChart->setObjectName("ProfileChart");
  FillPane(form_.Chart1, ProfileChart);
  ProfileChart->Title.Font.Name = "arial";
  ProfileChart->Title.Font.Size = 8;
  ProfileChart->Legend.Visible = true;
  ProfileChart->BottomAxis.Title.Caption = "X, m";
  // Peaks and end points stand clear of the frame.
  for (chart::TChartAxis* axis : {&ProfileChart->LeftAxis, &ProfileChart->BottomAxis})
    axis->MinimumOffset = axis->MaximumOffset = kProfileAxisMargin;
  auto observed = RoundPoints(chart::clBlue);
  // `ShowLineProfile` writes each point's index in the field's points into this list, and the low
  // and high bar ends into the first and second error lists, all at the index `AddXY` returned.
  observed->AddValueList(kPointIndexList);
  observed->CreateErrorLists("1234");
  observed->ShowErrorBars = true;
  Series1 = &ProfileChart->AddSeries(std::move(observed));
  auto calculated = std::make_unique<chart::TLineSeries>();
  calculated->SeriesColor = chart::clRed;
  calculated->Pen.Width = 2;
  Series2 = &ProfileChart->AddSeries(std::move(calculated));
  // The wheel is always marked handled, so it never zooms the chart; it steps through the lines
  // instead.
  ProfileChart->OnMouseWheel = [this](int delta, chart::TShiftState, bool& handled) {
    Chart1MouseWheel(delta);
    handled = true;
  };
  ProfileChart->OnMouseDown = [this](chart::TMouseButton b, chart::TShiftState s, int x, int y) {
    ProfileMouseDown(b, s, x, y);
  };
  ProfileChart->OnMouseMove = [this](chart::TShiftState, int x, int y) { ProfileMouseMove(x, y); };
  // Releasing any button ends a drag started by `ProfileMouseDown`.
  ProfileChart->OnMouseUp = [this](chart::TMouseButton, chart::TShiftState, int, int) { DraggedProfilePoint = -1; };
}

void TpvDataViewsBinding::WireMenus() {
  // Each menu handler runs its action and then `CheckDataMenu`, so the check marks follow the
  // stored kinds even when the action returned early.
  const auto on = [this](const char* handler, void (TpvDataViewsBinding::*action)()) {
    form_.SetHandler(handler, [this, action] {
      (this->*action)();
      CheckDataMenu();
    });
  };
  on("Data1Click", &TpvDataViewsBinding::Data1Click);
  on("Observed1Click", &TpvDataViewsBinding::Observed1Click);
  on("Calculateddata1Click", &TpvDataViewsBinding::Calculateddata1Click);
  on("Datamisfit1Click", &TpvDataViewsBinding::Datamisfit1Click);
  on("Contourmap1Click", &TpvDataViewsBinding::Contourmap1Click);
  on("Graphicsmap1Click", &TpvDataViewsBinding::Graphicsmap1Click);
  on("Pointsmap1Click", &TpvDataViewsBinding::Pointsmap1Click);
  // The graphs need the map's line-graph overlay.
  for (const char* item : {"Graphicsmap1", "Pointsmap1"}) form_.RequiredMenuItem(item)->setEnabled(false);
}

void TpvDataViewsBinding::WireToolBar() {
  // The list stays hidden until `FillLineList` finds line names; its index change picks the
  // current line.
  form_.ComboBox1->setEnabled(true);
  SetToolBarWidgetVisible(form_.ToolBar1, form_.ComboBox1, false);
  connect(form_.ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  // Field 0 goes to `SpeedButton5`, field 1 to `SpeedButton7`.
  for (int field : {0, 1})
    form_.SetToolButtonHandler(field == 0 ? "SpeedButton5" : "SpeedButton7", this,
                               [this, field] { SwitchField(field); });
}

// The line-graph text kept by `FromText` while there was no overlay is applied to the new one. A
// null overlay disables "Graphics map" and "Points map" again, and `ShownMapKind` falls back to
// the contour map.
void TpvDataViewsBinding::SetLineGraphOverlay(LineGraphOverlay* overlay) {
  overlay_ = overlay;
  if (overlay_ && !lineGraphText_.empty()) overlay_->SettingsFromText(lineGraphText_);
  for (const char* item : {"Graphicsmap1", "Pointsmap1"}) form_.RequiredMenuItem(item)->setEnabled(overlay_);
}

// `ActiveParameter` 1 gives field 1 and any other value gives 0; for example 2 gives field 0. The
// result indexes `ObsPoints`, `LineNames`, `LineNumbers`, `SavedViewSettings` and `MisfitPercent`.
int TpvDataViewsBinding::Field() const { return project_.Model.ActiveParameter == 1 ? 1 : 0; }

bool TpvDataViewsBinding::HasXYMesh() const { return !project_.Mesh.MeshNodesXY.empty(); }

bool TpvDataViewsBinding::HasCalculatedData() const {
  // Either the form's flag or the exchange's flag counts as having calculated values.
  return form_.HasCalculatedData || project_.Exchange.HasCalculatedData;
}

data::ProjectWindowValues& TpvDataViewsBinding::Window() { return files_.Extras.Window; }

int TpvDataViewsBinding::ShownMapKind() { return overlay_ ? Window().DataMapKind : kContourMap; }

void TpvDataViewsBinding::ShowData() {
  // The graphs' scale follows the observed values (without them, the values shown).
  FillDataMapValues(form_.HasObservedData ? kObservedView : Window().DataViewKind);
  // Bounds are taken from the values just filled, before the profile and the map are drawn with
  // them.
  if (overlay_) overlay_->ComputeBounds();
  ShowLineProfile();
  ShowDataMap();
}

void TpvDataViewsBinding::ShowLineProfile() {
  if (!ProfileChart) return;
  const int field = Field();
  const auto& w = Window();
  const auto& names = w.LineNames[field];
  const int line = form_.CurrentLine;
  const bool named = line >= 0 && static_cast<std::size_t>(line) < names.size();
  ProfileChart->Title.Text = ProfileTitle(field, named ? names[static_cast<std::size_t>(line)] : std::string());
  const auto titles = ProfileSeriesTitles(field);
  Series1->Title = titles[0];
  Series2->Title = titles[1];
  chart::TChartAxis& bottom = ProfileChart->BottomAxis;
  // Only the bottom axis is reset to automatic, so each line's positions fit; the left axis keeps
  // its settings, which are stored as field 8.
  bottom.Automatic = bottom.AutomaticMinimum = bottom.AutomaticMaximum = true;
  const LineProfileValues profile =
      LineProfile(project_.Data.ObsPoints[field], w.LineNumbers[field], line, form_.HasObservedData);
  Series1->Clear();
  for (const ProfileValue& v : profile.Observed) {
    // `AddXY` returns the new point's index; the parallel lists at that index get the point's
    // index in the field's points, used when dragging, and its bar ends.
    const auto i = static_cast<std::size_t>(Series1->AddXY(v.Position, v.Value));
    Series1->ValueLists.front().Values[i] = v.Index;
    Series1->ErrorLists->first.Values[i] = v.Low;
    Series1->ErrorLists->second.Values[i] = v.High;
  }
  Series2->Clear();
  for (const ProfileValue& v : profile.Calculated) Series2->AddXY(v.Position, v.Value);
  // An empty series leaves the legend; with no calculated values yet, only the observed series is
  // listed.
  for (chart::TChartSeries* s : {static_cast<chart::TChartSeries*>(Series1), static_cast<chart::TChartSeries*>(Series2)})
    s->ShowInLegend = s->Count() > 0;
  ProfileChart->Repaint();
}

void TpvDataViewsBinding::ShowDataMap() {
  // Nothing is redrawn until there are calculated or observed values. `ShownViewKind` adjusts the
  // chosen kind to the observed data present and is written back, so the menu checks follow it.
  if (!PseudoSection2d4 || (!HasCalculatedData() && !form_.HasObservedData)) return;
  auto& w = Window();
  w.DataViewKind = ShownViewKind(w.DataViewKind, form_.HasObservedData);
  const int field = Field();
  PseudoSection2d4->Title.Text = DataMapTitle(field, w.DataViewKind);
  const int mapKind = ShownMapKind();
  if (mapKind == kContourMap) ShowContourMap(field, w.DataViewKind);
  else ShowLineGraphMap(mapKind == kGraphicsMap ? kGraphsMode : kColouredPointsMode);
  // Keeps the two marks last in the map's series list, after whatever the map rebuilt.
  PseudoSection2d4->MoveSeriesToEnd(PointSeries1);
  PseudoSection2d4->MoveSeriesToEnd(LineSeries1);
  ShowBoreholes();
  PseudoSection2d4->Repaint();
}

void TpvDataViewsBinding::ShowContourMap(int field, int viewKind) {
  views2d::TPseudoSection2d& map = *PseudoSection2d4;
  // The view mode is applied only on a change; setting it to -1 elsewhere forces this step on the
  // next call.
  if (map.Map.ViewMode != kPlanMapMode) {
    map.Map.ViewMode = kPlanMapMode;
    map.ApplyViewMode();
  }
  map.Map.GridMode = false;
  const int oldCount = map.Map.PointCount;
  map.ClearPoints();
  for (const DataMapPoint& p : DataMapPoints(project_.Data.ObsPoints[field], viewKind))
    map.AddPoint(p.Label, 0, p.X, p.Y, p.Value);
  map.ColorBarTitle = DataMapColorBarTitle(field, viewKind);
  // The map is rebuilt with the change flag set when the point count differs or points changed,
  // for example after a field switch with another number of points.
  map.Rebuild(map.Map.PointCount != oldCount || map.Map.PointsChanged);
  map.UpdateLevels();
  map.ViewChanged();
}

void TpvDataViewsBinding::ShowLineGraphMap(int viewMode) {
  views2d::TPseudoSection2d& map = *PseudoSection2d4;
  // On a mode change, the mode is applied and `Lines` refilled with the per-line point lists
  // before any values go into them.
  const bool switching = map.Map.ViewMode != viewMode;
  if (switching) {
    map.Map.ViewMode = viewMode;
    map.ApplyViewMode();
    FillLineGraphPoints();
  }
  // Without an overlay the mode is still switched, but no graphs are built.
  if (!overlay_) return;
  const int field = Field();
  const int kind = Window().DataViewKind;
  if (form_.HasObservedData) {
    // With observed data, the stored line-graph settings are reset when the field's third slot is
    // empty, or when switching into graphs mode with an overlay that has no line series yet.
    // Without observed data, bounds follow the values shown.
    const bool reset = project_.Model.SavedViewSettings[field][2].empty() ||
                       (switching && viewMode == kGraphsMode && !overlay_->HasLineSeries());
    if (reset) ResetLineGraphSettings(field);
    FillDataMapValues(kind);
  } else {
    FillDataMapValues(kind);
    overlay_->ComputeBounds();
  }
  // The second argument tells the overlay whether the mode just changed; line ends are labelled
  // only then.
  overlay_->RebuildSeries(true, switching);
  if (switching) overlay_->LabelLineEnds();
}

void TpvDataViewsBinding::ResetLineGraphSettings(int field) {
  // Bounds come from the observed values and the overlay's text is stored in slot 2 of the field.
  // Callers then fill the kind shown, so the scale stays the observed one.
  FillDataMapValues(kObservedView);
  overlay_->ComputeBounds();
  project_.Model.SavedViewSettings[field][2] = overlay_->SettingsToText();
}

void TpvDataViewsBinding::FillDataMapValues(int kind) {
  // Values of the given kind from the active field fill `Lines`, which the overlay receives with
  // the field's line names.
  FillLineGraphValues(Lines, project_.Data.ObsPoints[Field()], kind);
  if (overlay_) overlay_->SetLines(Lines, Window().LineNames[Field()]);
}

void TpvDataViewsBinding::FillLineGraphPoints() {
  const int field = Field();
  // The number of lines is the size of the field's `LineNumbers` list.
  Lines = LineGraphPointLists(project_.Data.ObsPoints[field], Window().LineNumbers[field].size());
  if (overlay_) overlay_->SetLines(Lines, Window().LineNames[field]);
}

void TpvDataViewsBinding::FillLineList() {
  const auto& names = Window().LineNames[Field()];
  QComboBox* list = form_.ComboBox1;
  {
    // Signals are blocked so that refilling the list never calls `ComboBox1Change`.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const std::string& name : names) list->addItem(Text(name));
    if (list->count() > 0) list->setCurrentIndex(0);
  }
  // The current line goes back to 0 even when the list is empty; callers redraw the profile and
  // marks after this.
  form_.CurrentLine = 0;
  SetToolBarWidgetVisible(form_.ToolBar1, list, list->count() > 0);
}

void TpvDataViewsBinding::BuildSurveyPoints() {
  // The normalised copy leaves the stored settings unchanged.
  arofdoubleM settings = project_.Data.ObsSettings;
  data::NormaliseObsSettings(settings);
  const int field = Field();
  surveyPoints_ = SurveyPointMarks(project_.Data.ObsPoints[field], field, settings, Window().LineNumbers[field],
                                   form_.CurrentLine);
}

// Draws the current line's points in red and the trace of the section's plane over the data map.
void TpvDataViewsBinding::ShowCurrentLine() {
  if (!PseudoSection2d4) return;
  const int field = Field();
  const auto& w = Window();
  const CurrentLineMarks marks =
      CurrentLinePoints(project_.Data.ObsPoints[field], w.LineNumbers[field], form_.CurrentLine);
  PointSeries1->Clear();
  for (const complexM& p : marks.Points) PointSeries1->AddXY(p.re, p.im, {}, chart::clRed);
  const auto line = static_cast<std::size_t>(form_.CurrentLine);
  // The line's name is written on the named point only in plan mode or after a reset (mode -1),
  // and only when the current line has a name.
  if (marks.NamedPoint >= 0 && PseudoSection2d4->Map.ViewMode < kGraphsMode && line < w.LineNames[field].size())
    PointSeries1->Labels[static_cast<std::size_t>(marks.NamedPoint)] = w.LineNames[field][line];
  // Survey marks depend on the current line, so they are rebuilt here for the 3D view.
  BuildSurveyPoints();
  LineSeries1->Clear();
  const auto& m = project_.Model;
  for (const complexM& p : PlaneTrace(m.ModelNodes, m.SectionPlaneKind, m.SectionPlaneIndex))
    LineSeries1->AddXY(p.re, p.im);
  PseudoSection2d4->MoveSeriesToEnd(PointSeries1);
  PseudoSection2d4->MoveSeriesToEnd(LineSeries1);
  PseudoSection2d4->Repaint();
}

void TpvDataViewsBinding::ShowBoreholes() {
  chart::TPointSeries& series = *PseudoSection2d4->BoreholeSeries;
  // Cleared first, so turning the boreholes option off removes the dots; a null borehole list
  // draws none.
  series.Clear();
  if (!modelView_.View3D.ShowBoreholes || !modelView_.Boreholes) return;
  for (const data::carotagedata& log : *modelView_.Boreholes) series.AddXY(log.X, log.Y);
  PseudoSection2d4->MoveSeriesToEnd(&series);
}

void TpvDataViewsBinding::ResetDataMap() {
  if (!PseudoSection2d4) return;
  views2d::TPseudoSection2d& map = *PseudoSection2d4;
  map.ClearPoints();
  map.ContourPicture = QPicture();
  map.PictureTool->Picture = QImage();
  map.PictureTool->Active = false;
  if (map.BackgroundTool) {
    map.BackgroundTool->Picture = QImage();
    map.BackgroundTool->Active = false;
  }
  for (chart::TChartSeries* series : {static_cast<chart::TChartSeries*>(PointSeries1),
                                      static_cast<chart::TChartSeries*>(LineSeries1)})
    series->Clear();
  for (chart::TChartAxis* axis : {&map.LeftAxis, &map.BottomAxis})
    axis->Automatic = axis->AutomaticMinimum = axis->AutomaticMaximum = true;
  // -1 matches no view mode, so the next map call applies its mode again and, for line graphs,
  // refills the points. Other resets set it for the same reason.
  map.Map.ViewMode = -1;
  map.Repaint();
}

void TpvDataViewsBinding::RefreshAfterLinesChanged() {
  // The list comes first because it resets `CurrentLine` to 0, which the profile and the current
  // line marks then use.
  FillLineList();
  ShowLineProfile();
  FillLineGraphPoints();
  if (PseudoSection2d4) PseudoSection2d4->Map.ViewMode = -1;
  ShowDataMap();
  ShowCurrentLine();
  modelView_.Redraw();
}

// The argument is ignored; the field is read from `ActiveParameter`. Empty observation settings
// are loaded from the magnetic field's points. The list is filled before the profile because it
// resets the current line.
void TpvDataViewsBinding::SetActiveField(int) {
  auto& settings = project_.Data.ObsSettings;
  if (settings.empty()) data::LoadObsSettings(settings, project_.Data.ObsPoints[data::kMagneticField]);
  if (PseudoSection2d4) PseudoSection2d4->Map.ViewMode = -1;
  BuildSurveyPoints();
  FillLineGraphPoints();
  FillLineList();
  ShowLineProfile();
  ShowDataMap();
}

void TpvDataViewsBinding::SwitchField(int field) {
  auto& m = project_.Model;
  // Acts only with an XY mesh and another field: the isosurfaces are cleared, the parameter
  // selected, the views refilled, and panel 6 shows that field's misfit percent. The buttons are
  // rechecked every time, so clicking with no mesh leaves the checks on the field actually shown.
  if (HasXYMesh() && field != Field()) {
    for (auto& polygons : modelView_.View3D.IsosurfacePolygons) polygons.clear();
    model::SelectModelParameter(m, section_.Views, field);
    SetActiveField(field);
    form_.SetPanelText(6, Text(FormatNumber(project_.Exchange.MisfitPercent[field], 0, 1)));
  }
  form_.ToolButton("SpeedButton5")->setChecked(Field() == 0);
  form_.ToolButton("SpeedButton7")->setChecked(Field() == 1);
}

void TpvDataViewsBinding::PrepareLoadedData() {
  const bool showFilter = form_.RequiredMenuItem("Showdatafilte1")->isChecked();
  // A synthetic survey (no observed values) is never filtered.
  ::PrepareLoadedData(project_, files_.Extras, form_.CurrentLine, HasObservedValues(project_.Data.ObsPoints), showFilter,
                      DataFilter, files_.ImportedLineNames);
  if (PseudoSection2d4) PseudoSection2d4->Map.ViewMode = -1;
  // Line-graph text from an earlier project is dropped so a later overlay doesn't get it.
  lineGraphText_.clear();
}

void TpvDataViewsBinding::CheckDataMenu() {
  const auto& w = Window();
  const char* views[] = {"Observed1", "Calculateddata1", "Datamisfit1"};
  // Item i is checked when the kind equals i, so each array lists its items in the order of the
  // kind values.
  for (int i = 0; i < 3; ++i) form_.RequiredMenuItem(views[i])->setChecked(w.DataViewKind == i);
  const char* maps[] = {"Graphicsmap1", "Contourmap1", "Pointsmap1"};
  for (int i = 0; i < 3; ++i) form_.RequiredMenuItem(maps[i])->setChecked(ShownMapKind() == i);
}

void TpvDataViewsBinding::Data1Click() {
  // "Copy calculated to measured" is offered only while there are no observed values.
  form_.RequiredMenuItem("Copycalctomeasured1")->setVisible(!form_.HasObservedData);
}

void TpvDataViewsBinding::Observed1Click() {
  // Observed and misfit views need observed values; the calculated view doesn't, and `ShowDataMap`
  // still returns early without any data.
  if (!form_.HasObservedData || Window().DataViewKind == kObservedView) return;
  Window().DataViewKind = kObservedView;
  ShowDataMap();
}

void TpvDataViewsBinding::Calculateddata1Click() {
  if (Window().DataViewKind == kCalculatedView) return;
  Window().DataViewKind = kCalculatedView;
  ShowDataMap();
}

void TpvDataViewsBinding::Datamisfit1Click() {
  if (!form_.HasObservedData || Window().DataViewKind == kMisfitView) return;
  Window().DataViewKind = kMisfitView;
  ShowDataMap();
}

void TpvDataViewsBinding::Graphicsmap1Click() {
  Window().DataMapKind = kGraphicsMap;
  ShowDataMap();
  // Pending events are handled before the overlay labels the line ends on the map as drawn.
  QApplication::processEvents();
  if (overlay_) overlay_->LabelLineEnds();
  modelView_.Redraw();
}

void TpvDataViewsBinding::Contourmap1Click() {
  Window().DataMapKind = kContourMap;
  ShowDataMap();
}

void TpvDataViewsBinding::Pointsmap1Click() {
  Window().DataMapKind = kPointsMap;
  ShowDataMap();
}

void TpvDataViewsBinding::ComboBox1Change() {
  const int index = form_.ComboBox1->currentIndex();
  // Ignored without an XY mesh, when the list was cleared (index -1), or when the line is already
  // current.
  if (!HasXYMesh() || index < 0 || index == form_.CurrentLine) return;
  form_.CurrentLine = index;
  ShowLineProfile();
  ShowCurrentLine();
  modelView_.Redraw();
}

void TpvDataViewsBinding::Chart1MouseWheel(int delta) {
  QComboBox* list = form_.ComboBox1;
  if (!ToolBarWidgetVisible(form_.ToolBar1, list)) return;
  const int next = form_.CurrentLine + (delta > 0 ? 1 : -1);
  if (next < 0 || next >= list->count()) return;
  {
    const QSignalBlocker blocker(list);
    list->setCurrentIndex(next);
  }
  ComboBox1Change();
}

void TpvDataViewsBinding::ShowMapCursorInfo() {
  form_.SetPanelText(1, Text(PseudoSection2d4->CursorXYText + " " + PseudoSection2d4->CursorValueText));
}

void TpvDataViewsBinding::ProfileMouseDown(chart::TMouseButton button, chart::TShiftState shift, int x, int y) {
  // Only a right press without Shift starts a drag; `Clicked` gives -1 when no observed point lies
  // under the cursor.
  if (button != chart::mbRight || (shift & chart::ssShift)) return;
  const int index = Series1->Clicked(x, y);
  if (index < 0) return;
  DraggedProfilePoint = index;
  ProfileChart->CancelMouse = true;  // no zoom or scroll for this press
}

void TpvDataViewsBinding::ProfileMouseMove(int x, int y) {
  if (form_.isActiveWindow() && !ProfileChart->hasFocus()) ProfileChart->setFocus();
  // Panel 1 shows the cursor position in the units of Series2's axes.
  const double px = Series2->GetHorizAxis()->CalcPosPoint(x), py = Series2->GetVertAxis()->CalcPosPoint(y);
  form_.SetPanelText(1, Text(FormatNumber(px, 0, 1) + " " + FormatNumber(py, 0, 1)));
  // While dragging, the cursor's value on Series1's vertical axis becomes the observed value of
  // the point whose index the first value list holds, when that index lies within the field's
  // points, and the plotted point moves with it.
  if (DraggedProfilePoint < 0 || DraggedProfilePoint >= Series1->Count()) return;
  const auto i = static_cast<std::size_t>(DraggedProfilePoint);
  const double value = Series1->GetVertAxis()->CalcPosPoint(y);
  auto& points = project_.Data.ObsPoints[Field()];
  const auto point = static_cast<std::size_t>(Series1->ValueLists.front().Values[i]);
  if (point < points.size()) points[point][data::kSlotObserved] = value;
  Series1->YValues[i] = value;
  ProfileChart->Repaint();
}

std::string TpvDataViewsBinding::ToText(int field) const {
  switch (field) {
    case 1: return PseudoSection2d4 ? PseudoSection2d4->SettingsToText() : std::string();
    // Without an overlay the kept text is returned, so stored line-graph settings survive a save.
    case 3: return overlay_ ? overlay_->SettingsToText() : lineGraphText_;
    case 4: case 5: case 6: case 7: {
      if (!PseudoSection2d4) return {};
      // Fields 4 and 6 belong to `CurvesA`, 5 and 7 to `CurvesB`; 4 and 5 give settings text, 6
      // and 7 series styles. For example, field 7 returns `CurvesB.SeriesStyle`.
      const views2d::multigraph& curves = field % 2 == 0 ? PseudoSection2d4->CurvesA : PseudoSection2d4->CurvesB;
      return field < 6 ? curves.SettingsToText() : curves.SeriesStyle;
    }
    case 8: return ProfileChart ? chartext::AxisSettingsToText(ProfileChart->LeftAxis) : std::string();
    case 9: return chartext::SeriesStyleToText(Series1);
    case 10: return chartext::SeriesStyleToText(Series2);
    default: return {};
  }
}

void TpvDataViewsBinding::FromText(int field, const std::string& text) {
  switch (field) {
    case 1:
      if (PseudoSection2d4) PseudoSection2d4->SettingsFromText(text);
      break;
    case 3:
      // The text is kept even when an overlay exists, so a later overlay gets it too.
      lineGraphText_ = text;
      if (overlay_) overlay_->SettingsFromText(text);
      break;
    case 4: case 5: case 6: case 7: {
      // Empty text for fields 4 to 7 keeps the current curve settings.
      if (!PseudoSection2d4 || text.empty()) break;
      views2d::multigraph& curves = field % 2 == 0 ? PseudoSection2d4->CurvesA : PseudoSection2d4->CurvesB;
      if (field < 6) curves.SettingsFromText(text);
      else curves.SeriesStyle = text;
      break;
    }
    case 8:
      if (ProfileChart) chartext::AxisSettingsFromText(ProfileChart->LeftAxis, text, true);
      break;
    case 9: chartext::SeriesStyleFromText(Series1, text); break;
    case 10: chartext::SeriesStyleFromText(Series2, text); break;
    default: break;
  }
}

void TpvDataViewsBinding::GatherWindowValues(data::ProjectExtras& extras) {
  // The shown parameter's view settings go with the project as the other parameter's do.
  model::SaveViewSettings(project_.Model, section_.Views, project_.Model.ActiveParameter);
  auto& w = extras.Window;
  if (PseudoSection2d4) {
    // Axis slots 3 and 4 hold the data map's axes, 5 and 6 the active section's; each pair is
    // written only when its widget exists.
    w.AxisTexts[3] = chartext::AxisSettingsToText(PseudoSection2d4->LeftAxis);
    w.AxisTexts[4] = chartext::AxisSettingsToText(PseudoSection2d4->BottomAxis);
    w.DataMapAxisEqualScale = {PseudoSection2d4->LeftAxis.AxisEqualScale, PseudoSection2d4->BottomAxis.AxisEqualScale};
    w.SeriesTexts = {chartext::SeriesStyleToText(PointSeries1), chartext::SeriesStyleToText(LineSeries1)};
  }
  if (auto* section = section_.ActiveSection.data()) {
    w.AxisTexts[5] = chartext::AxisSettingsToText(section->LeftAxis);
    w.AxisTexts[6] = chartext::AxisSettingsToText(section->BottomAxis);
    w.SectionLeftEqualScale = section->LeftAxis.AxisEqualScale;
    w.SmoothSectionImage = section->Model.Smooth;
  }
}

void TpvDataViewsBinding::ApplyStoredWindowValues() {
  const auto& w = Window();
  const auto axis = [](chart::TChartAxis& target, const std::string& text) {
    // Empty stored axis text leaves that axis as it is.
    if (!text.empty()) chartext::AxisSettingsFromText(target, text, true);
  };
  if (PseudoSection2d4) {
    axis(PseudoSection2d4->LeftAxis, w.AxisTexts[3]);
    axis(PseudoSection2d4->BottomAxis, w.AxisTexts[4]);
    // Nonzero stored flags switch equal scale on.
    PseudoSection2d4->LeftAxis.AxisEqualScale = w.DataMapAxisEqualScale[0] != 0;
    PseudoSection2d4->BottomAxis.AxisEqualScale = w.DataMapAxisEqualScale[1] != 0;
    if (!w.SeriesTexts[0].empty()) chartext::SeriesStyleFromText(PointSeries1, w.SeriesTexts[0]);
    PointSeries1->Marks.Clip = true;  // stored styles carry it off; no window sets it
    if (!w.SeriesTexts[1].empty()) chartext::SeriesStyleFromText(LineSeries1, w.SeriesTexts[1]);
  }
  if (auto* section = section_.ActiveSection.data()) {
    axis(section->LeftAxis, w.AxisTexts[5]);
    axis(section->BottomAxis, w.AxisTexts[6]);
    section->LeftAxis.AxisEqualScale = w.SectionLeftEqualScale != 0;
    section->Redraw();
  }
}

void TpvDataViewsBinding::AfterOpen() {
  // Stored window values go on first, so the field refresh below redraws with them; the current
  // line marks are drawn last.
  ApplyStoredWindowValues();
  SetActiveField(Field());
  ShowCurrentLine();
}
