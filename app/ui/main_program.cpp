/*
 * Builds the whole main window by constructing every binding against one form and one project
 * state, in member declaration order, so each binding receives references only to those already
 * built. After the member list, the constructor fills or chains hooks that join bindings which
 * first meet here. Opening a project clears the former task's status, and the mesh windows get
 * hooks to redraw views, reach the borehole logs and empty the isosurfaces.
 */
#include "app/ui/main_program.h"

#include "app/ui/hook_chain.h"

TpvMainProgram::TpvMainProgram(MainFormEnvironment environment)
    : form(std::move(environment)),
      run(form, project),
      files(form, project),
      modelView(form, project, run, files),
      modelSection(form, project, run, files, modelView),
      modelDialogs(form, project, modelSection, modelView),
      smallWindows(form, project, run, files, modelSection),
      modelBuffer(form, project, modelSection),
      boreholes(form, project, files, modelSection, modelView),
      dataViews(form, project, run, files, modelSection, modelView),
      backgrounds(form, project, files, modelSection, modelView),
      exports(form, project, files),
      meshWindows(form, project, run, files),
      surveyLines(form, project, files),
      outsidePrograms(form, project, modelSection, modelView),
      options3d(form, project, files, modelSection, modelView),
      dataCommands(form, project, run, files),
      euler(form, project, files, modelSection, modelView),
      layers(form, project, run, files, dataCommands, modelView),
      pictures(form, project, modelView),
      modelFiles(form, project, files, modelSection),
      importedModels(form, modelSection),
      wiring({form, project, files, modelView, smallWindows, boreholes, dataViews, backgrounds, surveyLines,
              outsidePrograms, dataCommands}),
      web(form) {
  // The status of a task of the project before (its progress, "Inversion took ...") goes with it.
  files.AfterOpen = Chain<bool>(std::function<void(bool)>([this](bool) { run.ClearTaskStatus(); }),
                                std::move(files.AfterOpen));
  // A new model from the mesh windows runs the model view's after-open step with false, then
  // redraws the data views.
  meshWindows.AfterNewModel = [this] {
    modelView.AfterOpen(false);
    dataViews.ShowData();  // the calculated curve and map of the former model are gone
  };
  // boreholes is declared before meshWindows, so this pointer's target exists now and, with
  // members freed in reverse order, outlives meshWindows.
  meshWindows.FitViews.Boreholes = &boreholes.CarotageList;
  // Empties each isosurface's polygon list in place, keeping the outer list and its size.
  meshWindows.FitViews.ClearIsosurfaces = [this] {
    for (auto& polygons : modelView.View3D.IsosurfacePolygons) polygons.clear();
  };
}
