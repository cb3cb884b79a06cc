#pragma once
// Formsurv: the survey-line editor as its callers use it (the main window's line assignment
// fills it, shows it and reads it back). The "Line settings" window implements it; tests fake it.

#include <string>

#include "survey/survey_line_editor.h"

class Formsurv {
 public:
  virtual ~Formsurv() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Stations, lines and working polylines; the editor keeps them between showings.
  virtual pelvanor::survey::SurveyLineEditor& Editor() = 0;
  virtual void SelectLine(int index) = 0;
  virtual void ResetPlot(bool newLine) = 0;
  virtual void ProjectOnActiveLine() = 0;
  virtual void Createlinesauto1Click() = 0;
  // Shows the editor modally; true when it ended with "Goto Interpretation mode".
  virtual bool ShowModal() = 0;
  // While allowed, Cancel, Escape and the close button end the editor at any time, also before a
  // line has a node, and Cancelled() then says so: the caller takes nothing (a data open backs out).
  virtual void SetCancelAllowed(bool) {}
  // Whether the last showing ended that way.
  virtual bool Cancelled() const { return false; }
};
