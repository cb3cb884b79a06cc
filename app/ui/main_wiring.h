#pragma once
// The connections between the main window's bindings that none of them makes alone: the data map's
// line graphs and contour-map services (and those of every other contour map of the window), the
// profile chart's print preview, the data filter and preparation of a load, the views refreshed
// after survey lines or borehole logs change. Create it after every binding it names; it must be
// destroyed before them. GUI thread only.

#include <memory>

class TpvMainForm;
class TpvMainRun;
class TpvProjectFiles;
class TpvModelViewBinding;
class TpvModelSectionBinding;
class TpvSmallWindows;
class TpvBoreholeBinding;
class TpvDataViewsBinding;
class TpvBackgroundBinding;
class TpvSurveyLinesBinding;
class TpvOutsidePrograms;
class TpvDataCommands;
class TpvMapLineGraphs;
struct ProjectState;

namespace pelvanor::views2d {
struct TContourMapServices;
}

// The bindings of the main window, as app/main.cpp creates them.
struct TpvMainBindings {
  TpvMainForm& form;
  ProjectState& project;
  TpvProjectFiles& files;
  TpvModelViewBinding& modelView;
  TpvSmallWindows& smallWindows;
  TpvBoreholeBinding& boreholes;
  TpvDataViewsBinding& dataViews;
  TpvBackgroundBinding& backgrounds;
  TpvSurveyLinesBinding& surveyLines;
  TpvOutsidePrograms& outsidePrograms;
  TpvDataCommands& dataCommands;
};

class TpvMainWiring {
public:
  explicit TpvMainWiring(const TpvMainBindings& parts);
  ~TpvMainWiring();
  TpvMainWiring(const TpvMainWiring&) = delete;
  TpvMainWiring& operator=(const TpvMainWiring&) = delete;

  // What a contour map's commands need of the window: the project's plane, UTM zone, folders and
  // data-map background record, the model section's picture, the contouring program's runner, the
  // rectangle and zone dialogs and the map service.
  void FillContourMapServices(pelvanor::views2d::TContourMapServices& services) const;

private:
  void ConnectDataMap();
  void ConnectLoading();

  TpvMainBindings p_;
  std::unique_ptr<TpvMapLineGraphs> lineGraphs_;
};
