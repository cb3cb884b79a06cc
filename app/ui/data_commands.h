#pragma once
// The main window's data commands: File > "Data (text/excel)" (the import), "Create survey" and
// the toolbar's "Create synthetic survey", "Show data filter" and the filter step of a load, the
// Operations menu ("Bouguer&&Free Air", "Smooth data", the subtractions, "Return to original
// data") with its visibility rule, Data > "Copy calc to measured", and "www" of "Observation
// settings" (the incident-field lookup). The logic is in data/; the dialogs in data/ui/.

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <memory>

#include "app/project_state.h"

class QDialog;
class Tbgfrm;
class Texpdfrm;
class Tfiltf;
class Tmagfrm;
class TpvMainForm;
class TpvMainRun;
class TpvMeshWindows;
class TpvProjectFiles;
class Tssurv;

class TpvDataCommands : public QObject {
  Q_OBJECT
public:
  // Creates the dialogs and wires the menu items, the toolbar button and "www" into form and run.
  // Create it after files and the mesh windows. All must outlive this object. GUI thread only.
  TpvDataCommands(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files);

  // Dialogs and questions; tests replace them. ShowModal: true for OK/Apply. InputQuery: caption,
  // prompt, text in and out; true on OK. Confirm: a Yes/No question.
  std::function<QString()> ChooseImportFile;
  std::function<bool(QDialog&)> ShowModal;
  std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;
  std::function<bool(const QString& question)> Confirm;
  std::function<void(const QString&)> ShowMessage;
  // Called after "Return to original data" restored the observed values of a field; may stay empty.
  std::function<void(int field)> AfterReturnToOriginal;

  Texpdfrm* expdfrm;
  Tssurv* ssurv;
  Tmagfrm* magfrm;
  Tbgfrm* bgfrm;
  Tfiltf* filtf;

  // "Data (text/excel)": the file (refused when it is not text), the import window until its
  // table gives a survey or it is cancelled, the save question, then the open of the converted
  // data, which backs out when cancelled later.
  void Datatextexcel1Click();
  // "Create synthetic survey" (and "Create survey"): the dialog, the save question, then the
  // survey opened as text data are, which backs out when cancelled later.
  void SpeedButton1Click();
  void Operations1Click();      // the Operations menu opens: visibilities by the active field
  void BouguerFreeAir1Click();
  void Smoothdata1Click();
  void Subtracttotalfield1Click();
  void Subtractmedianfield1Click();
  void Subtractuserfield1Click();
  void Returntooriginaldata1Click();
  void Copycalctomeasured1Click();
  // "www" of "Observation settings": the field lookup at the magnetic stations' mean place, whose
  // latitude and longitude need the project's zone (asked first when none is fixed; Cancel there
  // ends the command).
  void FMsetupSpeedButton1Click();

  // The filter step of a load: when "Show data filter" is checked and the points hold observed
  // values, the dialog's points and polygon are emptied once and each field (magnetic, then
  // gravity) goes through FilterFieldThroughDialog.
  void FilterLoadedData();
  // The per-field step (the dialog keeps the points and polygon of the field before); returns
  // whether points were removed.
  bool FilterFieldThroughDialog(int field);

  // The folder of the last import's "tmp.pvn" (kept until the next import).
  QString ImportFolder() const;

private:
  // The import window's grid as a text data file, its UTM zone and the names of its named lines;
  // the reason, for the user, when the grid gives no survey (roles, units, rows, extent).
  std::string ConvertImportGrid(int& zone, std::string& text, std::map<std::int32_t, std::string>& lines);
  int ActiveField() const;
  void Refresh();

  TpvMainForm& form_;
  ProjectState& project_;
  TpvMainRun& run_;
  TpvProjectFiles& files_;
  std::unique_ptr<QTemporaryDir> importFolder_;
};
