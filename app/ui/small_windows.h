#pragma once
// The main window's small windows and one-step commands: Model > "Model histogram", File >
// "Project information " and "Print preview", Help > "Manual", Import/Export > "Bing maps
// api_key", Model > "2D mode" and the toolbar's "Program setup" button; also the "Picture
// settings" window, which the 3D view's "Output settings" shows. GUI thread only.

#include <QPointer>
#include <QString>
#include <functional>

#include "app/project_state.h"

class QDialog;
class TpvMainForm;
class TpvMainRun;
class TpvModelSectionBinding;
class TpvProjectFiles;
class Tdistrfrm;
class Tprjinf;
class Tprntset;

namespace pelvanor::chart {
class TChart;
}

class TpvSmallWindows {
public:
  // Wires the menu items and the button; creates the windows (owned by the main window). All
  // arguments must outlive this object; create it after section.
  TpvSmallWindows(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                  TpvModelSectionBinding& section);
  TpvSmallWindows(const TpvSmallWindows&) = delete;
  TpvSmallWindows& operator=(const TpvSmallWindows&) = delete;

  // Dialogs; tests replace them. ShowModal shows a window modally (exec when empty); InputQuery is
  // an input box (caption, prompt, text in and out; true on OK); ShowMessage a message box.
  std::function<int(QDialog&)> ShowModal;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  std::function<void(const QString&)> ShowMessage;

  // "Print preview" needs the profile chart of the data views, which sits above the section on
  // the page: wires and enables the item. profileChart gives that chart (null: nothing shown).
  void ConnectProfileChart(std::function<pelvanor::chart::TChart*()> profileChart);

  // "Model histogram": with observed or calculated data, the active parameter's cell values in
  // the histogram over the section's colour range; afterwards the section and the 3D view take
  // the colour range from the window's lines.
  void Hipsogram1Click();
  // "Project information ": with a model, the project's ten texts in the window and back,
  // however it is closed.
  void Projectinformation1Click();
  // "Print preview": with an XY mesh, the profile chart over the view-only model section on one
  // page.
  void Printpreview1Click();
  // "Manual": "Pelvanor_eng.pdf" of the program folder in the desktop's viewer (OpenWithDesktop),
  // or the message "File not found - Pelvanor_eng.pdf"; when no viewer could open it, a message
  // says where it is, once the desktop's helper has said so.
  void Context1Click();
  // "Bing maps api_key": the map service key in an input box "API_KEY"; Cancel keeps it.
  void Bingmapsapikey1Click();
  // "2D mode": the check into the project's window record (the section stores its edits into
  // every plane along the normal while it is set).
  void N2Dmode1Click();

  QPointer<Tdistrfrm> distrfrm;
  QPointer<Tprjinf> prjinf;
  QPointer<Tprntset> prntset;  // "Picture settings"; nothing reads its values

private:
  int Modal(QDialog& dialog);
  bool HasXYMesh() const;

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelSectionBinding& section_;
  std::function<pelvanor::chart::TChart*()> profileChart_;
};
