#pragma once
// The main window with every binding of the program, created in the order the program needs
// (each binding chains onto the hooks of those before it) and freed in the reverse order. The
// program's main creates one; tests create one to drive the whole window. GUI thread only.

#include "app/project_state.h"
#include "app/ui/background_binding.h"
#include "app/ui/borehole_binding.h"
#include "app/ui/data_commands.h"
#include "app/ui/data_views_binding.h"
#include "app/ui/euler_binding.h"
#include "app/ui/imported_model_windows.h"
#include "app/ui/layer_commands.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/main_web.h"
#include "app/ui/main_wiring.h"
#include "app/ui/mesh_windows.h"
#include "app/ui/model_buffer_binding.h"
#include "app/ui/model_dialogs_binding.h"
#include "app/ui/model_exports.h"
#include "app/ui/model_file_commands.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/model_view_binding.h"
#include "app/ui/options3d_binding.h"
#include "app/ui/outside_programs.h"
#include "app/ui/picture_commands.h"
#include "app/ui/project_files.h"
#include "app/ui/small_windows.h"
#include "app/ui/survey_lines_binding.h"

struct TpvMainProgram {
  explicit TpvMainProgram(MainFormEnvironment environment);

  TpvMainForm form;
  ProjectState project;
  TpvMainRun run;
  TpvProjectFiles files;
  TpvModelViewBinding modelView;
  TpvModelSectionBinding modelSection;
  TpvModelDialogsBinding modelDialogs;
  TpvSmallWindows smallWindows;
  TpvModelBufferBinding modelBuffer;
  // After the boreholes, so that an open has placed the logs before the data map marks them.
  TpvBoreholeBinding boreholes;
  TpvDataViewsBinding dataViews;
  TpvBackgroundBinding backgrounds;
  TpvModelExports exports;
  TpvMeshWindows meshWindows;
  TpvSurveyLinesBinding surveyLines;
  TpvOutsidePrograms outsidePrograms;
  TpvOptions3DBinding options3d;
  TpvDataCommands dataCommands;
  TpvEulerBinding euler;
  TpvLayerCommands layers;
  TpvPictureCommands pictures;
  TpvModelFileCommands modelFiles;
  TpvImportedModels importedModels;
  TpvMainWiring wiring;
  TpvMainWeb web;
};
