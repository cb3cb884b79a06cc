#pragma once
// The mesh constructor and the a-priori boundaries dialog in the main window: Model > "Mesh
// constructor", Model > "Set apriori boundaries", the constructor in the mesh step of a text data
// open, and the flag MeshCloseAllowed of the constructor's close rule. GUI thread only.

#include <QObject>
#include <functional>

#include "app/mesh_openers.h"
#include "app/project_state.h"
#include "model/apriori_boundaries.h"

class TFormcont1;
class TpvMainForm;
class TpvMainRun;
class TpvProjectFiles;
class Tmshfrm;

class TpvMeshWindows : public QObject {
  Q_OBJECT
public:
  // Creates both windows and wires the two menu items and the text open's mesh step into form and
  // files. form, project, run and files must outlive this object. GUI thread only.
  TpvMeshWindows(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files);

  // Shows a window modally and returns true for OK; tests replace them.
  std::function<bool(Tmshfrm&)> ShowMeshConstructor;
  std::function<bool(TFormcont1&)> ShowAprioriDialog;
  // Redraws the views after a new model; may stay empty.
  std::function<void()> AfterNewModel;
  // The borehole logs shown and the 3D view's isosurface lists, fitted with the data to every new
  // mesh; may stay empty.
  MeshFitViews FitViews;

  // The constructor may be closed without "Apply and close" while a mesh exists: set by a project
  // read, by every close of the constructor and by a text data open (where closing cancels it).
  bool MeshCloseAllowed = false;
  // The outlines and masks of "Set apriori boundaries".
  pelvanor::model::AprioriBoundaries Apriori;

  Tmshfrm* mshfrm;
  TFormcont1* Formcont1;

  // "Mesh constructor".
  void Newmodel2Click();
  // "Set apriori boundaries".
  void Setaprioriboundaries1Click();

private:
  bool TextOpenMeshStep(std::string& error);
  bool ShowConstructor();

  TpvMainForm& form_;
  ProjectState& project_;
  TpvMainRun& run_;
  TpvProjectFiles& files_;
};
