#pragma once
// The main window's equivalent layer commands: Operations > "Equialent layer" (the depth dialog
// and the question loop over data/equivalent_layer.h, the constrained solve with the window
// disabled and the gauge following the solver), "Reduce to pole", and the XY derivatives that an
// inversion "With derivatives" asks for. "Return to original data" on the magnetic field brings
// back the field direction that "Reduce to pole" replaced.

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "app/project_state.h"
#include "data/equivalent_layer.h"

class Teqldia;
class TpvDataCommands;
class TpvMainForm;
class TpvMainRun;
class TpvModelViewBinding;
class TpvProjectFiles;

class TpvLayerCommands {
public:
  // Wires the two menu items, run's ComputeXYDerivatives and the hooks of files (open) and
  // commands ("Return to original data"). All must outlive this object. GUI thread only.
  TpvLayerCommands(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                   TpvDataCommands& commands, TpvModelViewBinding& modelView);
  ~TpvLayerCommands();

  // The depth dialog (the proposed depth in, the typed text out) and the questions; tests
  // replace them.
  std::function<pelvanor::data::DepthAnswer(std::string& depthText)> AskDepth;
  std::function<pelvanor::data::RetryAnswer(const std::string& question)> AskRetry;
  std::function<bool(const std::string& question)> AskContinue;  // the solver's "continue calculation?"
  std::function<void(const QString&)> ShowMessage;

  Teqldia* eqldia;

  void Reducetopole1Click();  // "Equialent layer"
  void Reducetopole2Click();  // "Reduce to pole"
  void ComputeXYDerivatives();
  // Writes slots 9-13 of the active field, or nothing when cancelled; true when a layer was made.
  bool ComputeEquivalentLayer();

private:
  int ActiveField() const;
  void AfterReturnToOriginal(int field);

  TpvMainForm& form_;
  ProjectState& project_;
  TpvMainRun& run_;
  TpvModelViewBinding& modelView_;
  // Inclination, declination and azimuth before the first "Reduce to pole" since the last open.
  std::optional<std::array<double, 3>> directionBeforePole_;
};
