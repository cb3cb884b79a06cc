/*
 * Connects the background-picture loaders to the main form, the model section, the 3D view and the
 * project files. The constructor points the model view at the loaders' pictures and gives the
 * loaders callbacks for status text, surface depth, redraw, chart size and map fetching. It then
 * chains handlers onto the section hooks and the open/save hooks, and installs the menu handlers.
 * Pictures travel as records in the project extras: they are copied out before a save and rebuilt
 * from the data file's folder after a project opens.
 */
#include "app/ui/background_binding.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/program_settings.h"
#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/project_files.h"
#include "mesh/plane_geometry.h"
#include "platform/ini_file.h"
#include "platform/web_tasks.h"
#include "survey/ui/aerial_map_loader.h"
#include "platform/widgets/file_dialogs.h"

TpvBackgroundBinding::TpvBackgroundBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files,
                                           TpvModelSectionBinding& section, TpvModelViewBinding& modelView)
    : Loaders(project.Model, modelView.View3D, section.ActiveSection, &form), files_(files), modelView_(modelView),
      web_(new WebTasks(&form)) {
  // The model view draws straight from Loaders.Pictures, so whatever the loaders change shows on
  // the next redraw.
  modelView.Backgrounds = &Loaders.Pictures;
  ChooseSectionFile = [&form] {
    return pelvanor::ChooseOpenFileName(&form, "Load background", "Picture files (*.bmp *.sec *.png *.sgy)");
  };
  Loaders.ShowStatus = [&form](const QString& text) { form.SetPanelText(3, text); };
  Loaders.SurfaceDepth = [&project](double x, double y) {
    return pelvanor::mesh::InterpolateGridValue(project.Mesh.NodeMesh3D, x, y);
  };
  Loaders.Redraw3D = [this] { modelView_.Redraw(); };
  Loaders.ChartSize = [this] { return modelView_.View3DChart ? modelView_.View3DChart->size() : QSize(); };
  // Every map fetch reads the settings file again for the map service and uses the form's API key;
  // the request runs on web_ and hands the picture to done.
  Loaders.FetchMap = [this, &form](int w, int h, int zone, double x1, double y1, double x2, double y2,
                                   std::function<void(const QImage&)> done) {
    const IniFile ini(SettingsFilePath(form.ProgramPath().toStdString()));
    LoadAerialMapAsync(*web_, w, h, zone, x1, y1, x2, y2, ReadMapService(ini, form.Settings.MapApiKey), std::move(done));
  };

  auto& hooks = section.Views.hooks;
  // The current handler is moved into Chain together with this binding's handler, not discarded.
  hooks.ShowSectionBackground =
      Chain<>(std::move(hooks.ShowSectionBackground), std::function<void()>([this] { Loaders.ShowSectionBackground(); }));
  // A new model or a reset of the views: no picture stays with it.
  hooks.ClearBackgrounds = Chain<>(std::move(hooks.ClearBackgrounds), std::function<void()>([this] {
                                     Loaders.ClearBackgrounds();
                                     Loaders.Remove3DBackground();
                                   }));
  // Fitting data to the mesh removes the 3D picture.
  hooks.FitDataToMesh =
      Chain<>(std::move(hooks.FitDataToMesh), std::function<void()>([this] { Loaders.Remove3DBackground(); }));
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool p) { AfterOpen(p); }));
  files.GatherViewValues = Chain<pelvanor::data::ProjectExtras&>(
      std::move(files.GatherViewValues),
      std::function<void(pelvanor::data::ProjectExtras&)>([this](pelvanor::data::ProjectExtras& extras) {
        extras.SectionBackgrounds = Loaders.Pictures.SectionBackgrounds;
        extras.Background3D = Loaders.Pictures.Background3D;
      }));

  form.SetHandler("Loadbackground1Click", [this] {
    if (!Loaders.SectionTakesPicture()) return;  // said before a file is asked for
    const QString name = ChooseSectionFile();
    if (!name.isEmpty()) LoadSectionBackground(name);
  });
  form.SetHandler("Removecurrent1Click", [this] { RemoveSectionBackgrounds(); });
  form.SetHandler("Loadbackground2Click", [this] { Loaders.Open3DBackground(); });
  // The zone asked here is the project's one zone.
  form.SetHandler("Loadbingmap1Click", [this] {
    // The zone is copied in before the load and back after it, so a zone chosen while loading
    // becomes the project's zone.
    Loaders.UtmZone = files_.Extras.UtmZone;
    Loaders.LoadMapBackground();
    files_.Extras.UtmZone = Loaders.UtmZone;
  });
  form.SetHandler("Removebackground1Click", [this] {
    Loaders.Remove3DBackground();
    modelView_.Redraw();
  });
}

// The map requests still running end before the loaders they report to.
TpvBackgroundBinding::~TpvBackgroundBinding() { delete web_; }

void TpvBackgroundBinding::LoadSectionBackground(const QString& fileName) { Loaders.LoadSectionBackground(fileName); }

void TpvBackgroundBinding::RemoveSectionBackgrounds() { Loaders.ClearBackgrounds(); }

// Only a project open replaces the pictures. The records come from the extras and the files are
// looked up from the data file's folder, then the section picture is shown and the view redrawn.
void TpvBackgroundBinding::AfterOpen(bool project) {
  if (!project) return;
  Loaders.Pictures = {};
  Loaders.Pictures.SectionBackgrounds = files_.Extras.SectionBackgrounds;
  Loaders.Pictures.Background3D = files_.Extras.Background3D;
  const QString folder = QFileInfo(files_.CurrentDataFile).absolutePath();
  Loaders.ReloadSectionBackgrounds(folder);
  Loaders.Reload3DBackground(folder);
  Loaders.ShowSectionBackground();
  modelView_.Redraw();
}
