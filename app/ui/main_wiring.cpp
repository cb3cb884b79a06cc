/*
 * Joins the main window's bindings once they all exist. The constructor sets a static hook so each
 * contour map created later gets services from FillContourMapServices, and it fills the data map's
 * services directly. It also gives the data map a line-graph overlay, puts rulers on it and the
 * profile chart, and installs the callbacks for loading, survey lines and borehole logs. The
 * AfterOpen hook is chained onto whatever handler it already held. The destructor clears the
 * static hook, the borehole callback and the overlay, because those would otherwise still point at
 * this object after it is gone.
 */
#include "app/ui/main_wiring.h"

#include <QFileInfo>
#include <algorithm>

#include "app/data_views.h"
#include "app/program_settings.h"
#include "app/project_state.h"
#include "app/ui/background_binding.h"
#include "app/ui/borehole_binding.h"
#include "app/ui/data_commands.h"
#include "app/ui/data_views_binding.h"
#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/map_line_graphs.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/outside_programs.h"
#include "app/ui/project_files.h"
#include "app/ui/small_windows.h"
#include "app/ui/survey_lines_binding.h"
#include "chartext/ui/chart_mouse_extension.h"
#include "data/ui/data_filter_form.h"
#include "platform/ini_file.h"
#include "survey/ui/aerial_map_loader.h"
#include "survey/ui/rect_form.h"
#include "survey/ui/utm_form.h"
#include "view3d/segy_picture.h"
#include "view3d/ui/picture_loading.h"
#include "views2d/ui/pseudo_section_2d.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace pelvanor;

namespace {

// The first field of a load that goes through the data filter: the dialog starts empty there.
bool FirstFilteredField(const data::ObsPointSets& fields, int field) {
  // The loop only looks at fields before field, so field 0 always counts as first; field 1 counts
  // as first only while field 0 holds kDataFilterMinPoints points or fewer.
  for (int f = 0; f < field; ++f)
    if (fields[static_cast<std::size_t>(f)].size() > kDataFilterMinPoints) return false;
  return true;
}

// The measuring line of a chart's mouse tools (installed when the chart has none yet).
void EnableRuler(chart::TChart& chart) {
  // Of(chart) is dereferenced on the next line, so the install step has to come first.
  chartext::ui::InstallChartTools(chart);
  chartext::ui::TChartMouseExtension::Of(chart)->RulerEnabled = true;
}

}  // namespace

// OnMapCreated is static and shared by every TPseudoSection2d, so only maps created from here on
// are covered by it.
TpvMainWiring::TpvMainWiring(const TpvMainBindings& parts) : p_(parts) {
  views2d::TPseudoSection2d::OnMapCreated = [this](views2d::TPseudoSection2d& map) {
    FillContourMapServices(map.Services);
  };
  ConnectDataMap();
  ConnectLoading();
  // The chart is passed as a getter, so the small windows look it up each time they use it instead
  // of keeping the pointer they got at construction.
  p_.smallWindows.ConnectProfileChart([this] { return p_.dataViews.ProfileChart.data(); });
  p_.boreholes.LogsChanged = [this] { p_.dataViews.ShowDataMap(); };
}

// These three point back at this object or at lineGraphs_, which is freed along with it, so they
// are cleared before either goes away.
TpvMainWiring::~TpvMainWiring() {
  views2d::TPseudoSection2d::OnMapCreated = nullptr;
  p_.boreholes.LogsChanged = nullptr;
  p_.dataViews.SetLineGraphOverlay(nullptr);
}

void TpvMainWiring::ConnectDataMap() {
  TpvDataViewsBinding& views = p_.dataViews;
  views2d::TPseudoSection2d& map = *views.PseudoSection2d4;
  FillContourMapServices(map.Services);
  // lineGraphs_ owns the adapter, and the adapter refers to map.LineGraphs, so the map must
  // outlive this object.
  lineGraphs_ = std::make_unique<TpvMapLineGraphs>(map.LineGraphs);
  views.SetLineGraphOverlay(lineGraphs_.get());
  map.LineGraphs.OnSettingsChanged = [&views] { views.ShowDataMap(); };
  // The data map and the profile chart both get the measuring line.
  for (chart::TChart* chart : {static_cast<chart::TChart*>(&map), views.ProfileChart.data()}) EnableRuler(*chart);
  // A project brings the data map's background with it.
  p_.files.AfterOpen = Chain<bool>(std::move(p_.files.AfterOpen), std::function<void(bool)>([this](bool project) {
                                     // The background is reloaded only for a project open (project
                                     // true) and only while the data map still exists.
                                     if (project && p_.dataViews.PseudoSection2d4)
                                       p_.dataViews.PseudoSection2d4->LoadBackground(p_.files.Extras.DataMapBackground);
                                   }));
}

void TpvMainWiring::ConnectLoading() {
  // The filter dialog of a load: emptied before the first field, the polygon drawn is returned
  // (nothing drawn or cancelled: the field keeps its points).
  p_.dataViews.DataFilter = [this](int field, const data::tdata& points) -> arofcomplexM {
    // AddPoints adds to what the dialog already shows. In a load where field 0 has more points
    // than kDataFilterMinPoints, the dialog is cleared before field 0 but not before field 1, so
    // field 1 is drawn over field 0's points.
    Tfiltf& dialog = *p_.dataCommands.filtf;
    if (FirstFilteredField(p_.project.Data.ObsPoints, field)) dialog.ClearAll();
    dialog.AddPoints(points);
    // Cancelled: an empty polygon is returned.
    if (!p_.dataCommands.ShowModal(dialog)) return {};
    return dialog.Polygon.Polygon();
  };
  p_.surveyLines.AfterLinesApplied = [this] { p_.dataViews.RefreshAfterLinesChanged(); };
}

void TpvMainWiring::FillContourMapServices(views2d::TContourMapServices& s) const {
  ProjectState& project = p_.project;
  TpvProjectFiles& files = p_.files;
  TpvMainForm& form = p_.form;
  // -1 while the model has no nodes, so a map without a model gets no section plane even when
  // SectionPlaneKind is set.
  s.SectionPlaneKind = [&project] { return project.Model.ModelNodes.empty() ? -1 : project.Model.SectionPlaneKind; };
  s.UtmZone = [&files] { return files.Extras.UtmZone; };
  s.SetUtmZone = [&files](int zone) { files.Extras.UtmZone = zone; };
  s.ModelBackground = [&project, &backgrounds = p_.backgrounds](QImage& picture, std::array<double, 4>& extent) {
    const auto& pictures = backgrounds.Loaders.Pictures;
    // Looks up the background picture of the section currently shown, matched by plane kind and
    // plane index.
    const int i = FindSectionBackground(pictures, project.Model.SectionPlaneKind, project.Model.SectionPlaneIndex);
    if (i < 0) return false;
    const auto index = static_cast<std::size_t>(i);
    // A hidden background or an empty bitmap counts as no background, the same as when none is
    // found.
    if (pictures.SectionBackgrounds[index].Hidden || pictures.SectionBitmaps[index].Empty()) return false;
    picture = ImageFromCanvasBitmap(pictures.SectionBitmaps[index]);
    extent = pictures.SectionBackgrounds[index].Rect;
    return true;
  };
  // The data map shows a SEG-Y section as Background 2D does, read by the same reader.
  s.ReadSegyPicture = [](const QString& path, std::string& error) {
    CanvasBitmap picture;
    return ReadSegyPicture(path.toStdString(), picture, error) ? ImageFromCanvasBitmap(picture) : QImage();
  };
  s.BackgroundRecorded = [&files](const data::bckg& record) { files.Extras.DataMapBackground = record; };
  // Only the file name is cleared; the rest of the stored record stays as it was.
  s.BackgroundRemoved = [&files] { files.Extras.DataMapBackground.FileName.clear(); };
  s.ProjectFolder = [&files] {
    // When no data file is open the project folder is an empty string.
    return files.CurrentDataFile.isEmpty() ? QString() : QFileInfo(files.CurrentDataFile).absolutePath();
  };
  s.ProgramFolder = [&form] { return QString::fromStdString(form.Engine.ProgramFolder()); };
  s.RunSurferScript = [&programs = p_.outsidePrograms](const std::string& script) { programs.RunSurferScript(script); };
  s.AskRectangle = [&form](std::array<QString, 4>& edits) {
    Trectfrm dialog(&form);
    dialog.PlacesPicture = true;
    // A plan map places its picture flat: no topography to insert.
    dialog.abcSuperLabel2->hide();
    dialog.CheckBox2->hide();
    QLineEdit* fields[] = {dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Edit4};
    // The four strings passed in are shown first, so the dialog opens with the current corners.
    for (std::size_t i = 0; i < edits.size(); ++i) fields[i]->setText(edits[i]);
    dialog.exec();
    // Cancelled: no corners, so the background stays as it was.
    for (std::size_t i = 0; i < edits.size(); ++i) edits[i] = dialog.Cancelled() ? QString() : fields[i]->text();
  };
  // zone is changed only when the dialog is confirmed; a cancel returns false and leaves zone as
  // it was.
  s.AskUtmZone = [&form](int& zone) {
    Tutmfrm dialog(&form);
    dialog.SetZone(zone);
    dialog.exec();
    if (dialog.Cancelled()) return false;
    zone = dialog.SpinEdit1->value();
    return true;
  };
  s.LoadAerialMap = [&form](int width, int height, int zone, double x1, double y1, double x2, double y2) {
    // The settings file is opened again on each call to choose the map service, and the API key
    // comes from the form's settings.
    const IniFile ini(SettingsFilePath(form.ProgramPath().toStdString()));
    return ::LoadAerialMap(width, height, zone, x1, y1, x2, y2, ReadMapService(ini, form.Settings.MapApiKey));
  };
}
