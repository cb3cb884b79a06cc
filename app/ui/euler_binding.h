#pragma once
// The main window's Euler deconvolution: the toolbar's "ED" shows the "Euler deconvolution" tool
// window when observed data exist; its "Calculate" runs data/euler_deconvolution.h over the active
// field with the gauge following the windows, fills the project's EulerSolutions and redraws the
// 3D view, which draws them below the "Display with error < " threshold while the window is shown.
// An open sets the radius to twice the mean point spacing and empties the solutions; the reset of
// the model views also hides the window.

#include <QPointer>
#include <functional>

#include "app/project_state.h"

class QString;
class TEulerToolWindow;
class TpvMainForm;
class TpvModelSectionBinding;
class TpvModelViewBinding;
class TpvProjectFiles;

class TpvEulerBinding {
public:
  // Creates the tool window on form (hidden) and wires "ED", the window and the open and reset
  // hooks. All arguments must outlive this object. GUI thread only.
  TpvEulerBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files, TpvModelSectionBinding& section,
                  TpvModelViewBinding& modelView);
  // The window outlives this object inside the form: its callbacks and "ED" are let go.
  ~TpvEulerBinding();
  TpvEulerBinding(const TpvEulerBinding&) = delete;
  TpvEulerBinding& operator=(const TpvEulerBinding&) = delete;

  std::function<void(const QString&)> ShowMessage;  // tests replace it

  QPointer<TEulerToolWindow> abcToolWindow3;

  void abcToolbarButton8Click();  // "ED"
  void Calculate();               // "Calculate"
  void AfterOpen();

private:
  void ClearSolutions();
  int ActiveField() const;

  TpvMainForm& form_;
  ProjectState& project_;
  TpvModelViewBinding& modelView_;
  bool running_ = false;  // a run is in progress (messages are processed during it)
};
