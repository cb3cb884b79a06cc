#pragma once
// The "Boreholes" menu bound to the project's borehole logs (CarotageList, taken from the
// project's extras after an open and handed back before every save): "Load borehole data" (".crt" logs or ".mod1d" layered models), "Remove borehole data",
// "Set column's width"; the model's borehole hooks; the logs painted on the 2D model section (with
// the hint of the lithology layer under the mouse) and placed again after every open. GUI thread
// only.

#include <QPainter>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "app/project_state.h"
#include "data/project_records.h"

namespace pelvanor::survey {
class Tbhfrm1;
}

class TpvMainForm;
class TpvProjectFiles;
class TpvModelSectionBinding;
class TpvModelViewBinding;

class TpvBoreholeBinding {
public:
  // All arguments must outlive this object; create it after section. The 3D view of modelView
  // draws the logs.
  TpvBoreholeBinding(TpvMainForm& form, ProjectState& project, TpvProjectFiles& files, TpvModelSectionBinding& section,
                     TpvModelViewBinding& modelView);
  ~TpvBoreholeBinding();

  // Dialogs and messages; tests replace them. ChooseFile gives the file to load (empty:
  // cancelled); ChooseParameter the index of the parameter picked from the names.
  std::function<QString()> ChooseFile;
  std::function<int(const QStringList& names)> ChooseParameter;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  std::function<void(const QString&)> ShowMessage;
  // Shows the hint of a lithology layer at a pixel of the section.
  std::function<void(const QString& hint, const QPoint& at)> ShowHint;
  // Runs the borehole editor modally (tests drive it instead).
  std::function<void(pelvanor::survey::Tbhfrm1& editor)> RunEditor;
  // Shows the positions table and reads the changed cells back; true when a position changed.
  std::function<bool(pelvanor::data::arcar& list)> EditPositions;
  // After logs were loaded, edited, moved or removed (the data map marks them); may stay empty.
  std::function<void()> LogsChanged;

  // "Load borehole data" of the named file: a path containing "mod1d" is a layered-model file,
  // any other a borehole-log file; the logs are placed and drawn. A refused file changes nothing.
  void LoadBoreholeData(const QString& fileName);
  // "Remove borehole data".
  void RemoveBoreholeData();
  // "Set column's width": a width of 0.05 to 5 % for every log; another reply is refused by name
  // and asked again, Cancel keeps the widths.
  void SetColumnsWidth();
  // "Create/Edit borehole data": the logs of the XZ or YZ plane shown in the borehole editor,
  // taken back however the editor closes; refused on an XY plane.
  void EditCarotage();
  // "Edit positions": x and y of every log in a table; the logs are placed again afterwards.
  void EditBoreholePositions();
  // Paints the logs of the plane shown over the section's horizontal range (also for printing).
  void PaintSectionLogs(QPainter& painter);
  // The hint of the lithology layer under the mouse at pixel (x, y) of the section, when it is
  // a layer not hinted just before.
  void ShowLayerHint(int x, int y);

  // The logs of the project.
  pelvanor::data::arcar CarotageList;

private:
  // Node columns, the plane shown and the surface height of every log of logs (the project's, or
  // those the borehole editor reads from a file).
  void PlaceLogs(pelvanor::data::arcar& logs);
  void SelectOnSection(pelvanor::data::arcar& logs);
  void RedrawViews();
  void RedrawAfterChange();  // RedrawViews, then LogsChanged

  TpvMainForm& form_;
  ProjectState& project_;
  TpvProjectFiles& files_;
  TpvModelSectionBinding& section_;
  TpvModelViewBinding& modelView_;
  std::unique_ptr<pelvanor::survey::Tbhfrm1> editor_;
};
