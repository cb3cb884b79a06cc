#pragma once
// The Import/Export menu's background pictures bound to the project: Background 2D > "Load
// background" and "Remove current", Background 3D > "Load background", "Load bingmap" and
// "Remove background"; the model's hooks that show the section picture of the plane shown and
// remove the pictures with the model; the records handed to the project before every save and the
// pictures made again from them after a project is opened (a moved picture is looked for in the
// project's folder). GUI thread only.

#include <QString>
#include <functional>

#include "app/project_state.h"
#include "view3d/ui/background_loaders.h"

class TpvMainForm;
class TpvProjectFiles;
class TpvModelSectionBinding;
class TpvModelViewBinding;
class WebTasks;

class TpvBackgroundBinding {
public:
  // All arguments must outlive this object; create it after section and modelView.
  TpvBackgroundBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files, TpvModelSectionBinding& section,
                       TpvModelViewBinding& modelView);
  ~TpvBackgroundBinding();
  TpvBackgroundBinding(const TpvBackgroundBinding&) = delete;
  TpvBackgroundBinding& operator=(const TpvBackgroundBinding&) = delete;

  // The section picture file to load (empty: cancelled); tests replace it.
  std::function<QString()> ChooseSectionFile;
  pelvanor::TBackgroundLoaders Loaders;

  // Background 2D > "Load background" of the named file.
  void LoadSectionBackground(const QString& fileName);
  // Background 2D > "Remove current": every section picture.
  void RemoveSectionBackgrounds();
  // After an open: a project's records taken over and their pictures made again.
  void AfterOpen(bool project);

private:
  TpvProjectFiles& files_;
  TpvModelViewBinding& modelView_;
  WebTasks* web_;
};
