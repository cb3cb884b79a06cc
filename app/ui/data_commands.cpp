/*
 * Connects the main window's data menu items, the synthetic-survey toolbar button and the "www"
 * button of the observation settings to handlers that apply data/ operations to the project's
 * observed points. Dialogs and questions go through replaceable function members. The import and
 * the synthetic survey ask MayReplaceProject only after their own dialog succeeded, then open the
 * new data through TpvProjectFiles. The Operations commands act on the active field and redraw
 * through Refresh.
 */
#include "app/ui/data_commands.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "app/loaded_data.h"
#include "app/project_opening.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/observation_settings_form.h"
#include "app/ui/project_files.h"
#include "data/field_lookup.h"
#include "data/field_operations.h"
#include "data/import_checks.h"
#include "data/smoothing_operator.h"
#include "data/synthetic_survey.h"
#include "data/ui/bouguer_form.h"
#include "data/ui/data_filter_form.h"
#include "data/ui/field_lookup_form.h"
#include "data/ui/import_form.h"
#include "data/ui/synthetic_survey_form.h"
#include "numerics/file_replace.h"
#include "numerics/missing_value.h"
#include "numerics/number_field.h"
#include "numerics/number_text.h"
#include "platform/ini_file.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/file_dialogs.h"
#include "survey/ui/utm_form.h"
#include "survey/utm.h"

namespace data = pelvanor::data;

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TpvDataCommands::TpvDataCommands(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files)
    : QObject(&form), form_(form), project_(project), run_(run), files_(files) {
  expdfrm = new Texpdfrm(&form);
  ssurv = new Tssurv(&form);
  magfrm = new Tmagfrm(&form);
  bgfrm = new Tbgfrm(&form);
  filtf = new Tfiltf(&form);
  // The field lookup's host and key are read from the "magfield" section of the settings file,
  // with the data library's defaults when an entry is missing.
  const IniFile ini(SettingsFilePath(form.ProgramPath().toStdString()));
  magfrm->Host = ini.ReadString("magfield", "host", data::kDefaultFieldLookupHost);
  magfrm->Key = ini.ReadString("magfield", "key", data::kDefaultFieldLookupKey);

  ChooseImportFile = [this] {
    return pelvanor::ChooseOpenFileName(&form_, "Import", "Import files (*.xls *.xlsx *.txt *.dat *.csv)");
  };
  // Only Accepted counts as OK; a rejected or closed dialog gives false.
  ShowModal = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
    bool ok = false;
    const QString answer = QInputDialog::getText(&form_, caption, prompt, QLineEdit::Normal, text, &ok);
    // text is overwritten only on OK, so a cancel leaves the caller's proposal as it was.
    if (ok) text = answer;
    return ok;
  };
  Confirm = [this](const QString& question) {
    return pelvanor::AskPlainQuestion(&form_, "Pelvanor", question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };

  form_.SetHandler("Datatextexcel1Click", [this] { Datatextexcel1Click(); });
  form_.SetHandler("Userdata1Click", [this] { SpeedButton1Click(); });
  form_.SetHandler("Showdatafilte1Click", [] {});  // the check item keeps its own state
  form_.SetHandler("Operations1Click", [this] { Operations1Click(); });
  form_.SetHandler("BouguerFreeAir1Click", [this] { BouguerFreeAir1Click(); });
  form_.SetHandler("Smoothdata1Click", [this] { Smoothdata1Click(); });
  form_.SetHandler("Subtracttotalfield1Click", [this] { Subtracttotalfield1Click(); });
  form_.SetHandler("Subtractmedianfield1Click", [this] { Subtractmedianfield1Click(); });
  form_.SetHandler("Subtractuserfield1Click", [this] { Subtractuserfield1Click(); });
  form_.SetHandler("Returntooriginaldata1Click", [this] { Returntooriginaldata1Click(); });
  form_.SetHandler("Copycalctomeasured1Click", [this] { Copycalctomeasured1Click(); });
  form_.SetToolButtonHandler("SpeedButton1", this, [this] { SpeedButton1Click(); });
  // The "www" button belongs to the run's settings form, not to the main form's menus, so it is
  // enabled and connected directly instead of through SetHandler.
  run_.FMsetup->SpeedButton1->setEnabled(true);
  connect(run_.FMsetup->SpeedButton1, &QToolButton::clicked, this, &TpvDataCommands::FMsetupSpeedButton1Click);
}

// Parameter 1 selects field 1; every other value, 0 or higher, selects field 0.
int TpvDataCommands::ActiveField() const { return project_.Model.ActiveParameter == 1 ? 1 : 0; }

void TpvDataCommands::Refresh() {
  // When ShowData is empty, nothing is redrawn.
  if (run_.ShowData) run_.ShowData();
}

// Empty until an import has opened successfully.
QString TpvDataCommands::ImportFolder() const { return importFolder_ ? importFolder_->path() : QString(); }

std::string TpvDataCommands::ConvertImportGrid(int& zone, std::string& text, std::map<std::int32_t, std::string>& lines) {
  // When the grid cannot be written, the refusal describes the grid at the current row. Otherwise
  // the produced text is checked, and an empty result means it gives a survey.
  if (!expdfrm->WriteImportedData(zone, text, &lines))
    return data::ImportedDataRefusal(expdfrm->Grid, expdfrm->AdvStringGrid1->currentRow());
  return data::ImportedTextRefusal(text);
}

void TpvDataCommands::Datatextexcel1Click() {
  const QString name = ChooseImportFile();
  if (name.isEmpty()) return;
  std::string error;
  // An empty error means the refusal has no message, so nothing is shown.
  if (!expdfrm->LoadFile(name, error)) {
    if (!error.empty()) ShowMessage("Error in data file...\n" + name + ": " + Text(error));
    return;
  }
  // The window comes back, as the user left it, until its table gives a survey: each refusal says
  // what to change. Cancel leaves the project as it is.
  // The zone is the one the import projects into, none when it projects no coordinate.
  int zone = pelvanor::kZoneNotFixed;
  std::string text;
  std::map<std::int32_t, std::string> lines;
  while (true) {
    if (!ShowModal(*expdfrm)) return;
    // zone is reset on every pass, so a zone from a refused attempt cannot reach the open.
    zone = pelvanor::kZoneNotFixed;
    const std::string refusal = ConvertImportGrid(zone, text, lines);
    if (refusal.empty()) break;
    ShowMessage(Text(refusal));
  }
  // The save question comes only after a successful conversion; declining it drops the converted
  // text and keeps the current project.
  if (!form_.MayReplaceProject()) return;
  // A private folder per import, so that the scratch file never lands in a shared folder; it is
  // kept until the next import, since the open may read it again ("Edit file").
  auto folder = std::make_unique<QTemporaryDir>();
  if (!folder->isValid()) {
    ShowMessage("The imported data cannot be written: " + folder->errorString());
    return;
  }
  const QString path = folder->filePath("tmp.pvn");
  std::string writeError;
  if (!pelvanor::WriteFileAtomically(path.toStdString(), text, writeError)) {
    ShowMessage("The imported data cannot be written to " + path);
    return;
  }
  // The open reads the file: neither the text nor the table (which the next import reads anew)
  // need stay beside what it reads.
  std::string().swap(text);
  expdfrm->ClearGrid();
  // The line names and zone apply to this one open only. They are cleared whether it succeeded or
  // not, so a later open does not inherit them.
  files_.ImportedLineNames = std::move(lines);
  files_.ZoneOfNextOpen = zone;
  const bool opened = files_.OpenDataFile(path);
  files_.ImportedLineNames.clear();
  files_.ZoneOfNextOpen.reset();
  if (!opened) return;  // backed out: the project before stays, and so does its scratch file
  // Replacing the pointer destroys the previous import's QTemporaryDir, which removes its folder
  // by default. Only a successful open replaces it.
  importFolder_ = std::move(folder);
}

void TpvDataCommands::SpeedButton1Click() {
  if (!ShowModal(*ssurv)) return;
  data::SyntheticSurvey survey;
  std::string error;
  if (!data::MakeSyntheticSurvey(ssurv->Options(), survey, error)) {
    ShowMessage(Text(error));
    return;
  }
  if (!form_.MayReplaceProject()) return;
  auto& window = files_.Extras.Window;
  const auto layOut = [&] {
    project_.Data.ObsPoints = survey.Points;
    window.LineNumbers = survey.LineNumbers;
    window.LineNames = survey.LineNames;
    // A field is enabled only with more than one station, e.g. a survey with 0 or 1 gravity points
    // leaves gravity disabled.
    for (int f = 0; f < 2; ++f) project_.Model.ParameterEnabled[f] = survey.Points[f].size() > 1;
    project_.Data.EulerSolutions.clear();
    project_.Data.EulerMaxLevel = 0;
    files_.OpenedAsProject = false;
    files_.Extras.UtmZone = pelvanor::kZoneNotFixed;  // a new survey is placed in no zone
  };
  // The mesh constructor's options for the new stations: one direction analysis, the division
  // counts found by it.
  const auto freshMeshOptions = [this] {
    auto& options = project_.MeshOptions;
    options.separateDirections = options.useDivisions1 = options.useDivisions2 = false;
    options.divideType = pelvanor::mesh::DivideType::Automatic;
  };
  // The window shows calculated values of a survey without observations.
  const auto show = [&] {
    pelvanor::model::ModelViews noViews;
    // Without views in files_, FinishOpen writes into a local set that is then discarded.
    pelvanor::model::ModelViews& views = files_.Views ? *files_.Views : noViews;
    FinishOpen(project_, window, views);
    window.HasObservedData = form_.HasObservedData = false;
    window.HasCalculatedData = form_.HasCalculatedData = project_.Exchange.HasCalculatedData = true;
    window.DataViewKind = 1;
    files_.ShowFieldModeButtons();
    form_.setWindowTitle("Pelvanor - [Synthetic survey]");
    pelvanor::SetProjectFolder({});  // no project is open: dialogs start where the user went last
    for (const char* name : {"Buffer1", "Options1", "Operations1"}) form_.RequiredMenuItem(name)->setEnabled(true);
    if (files_.AfterOpen) files_.AfterOpen(false);
  };
  // The road of a text data open, backed out when cancelled.
  files_.OpenNewSurvey(layOut, freshMeshOptions, show);
}

void TpvDataCommands::Operations1Click() {
  // Gravity shows only "Bouguer&&Free Air"; the other field shows the total-field subtraction and
  // "Reducetopole2".
  const bool gravity = ActiveField() == data::kGravityField;
  form_.RequiredMenuItem("BouguerFreeAir1")->setVisible(gravity);
  form_.RequiredMenuItem("Subtracttotalfield1")->setVisible(!gravity);
  form_.RequiredMenuItem("Reducetopole2")->setVisible(!gravity);
}

void TpvDataCommands::BouguerFreeAir1Click() {
  if (!ShowModal(*bgfrm)) return;
  // Redraws only when BouguerFreeAir reports a change.
  if (data::BouguerFreeAir(project_.Data, bgfrm->Edit1->text().toStdString(), ActiveField())) Refresh();
}

void TpvDataCommands::Subtracttotalfield1Click() {
  if (data::SubtractIncidentField(project_.Data)) Refresh();
}

void TpvDataCommands::Subtractmedianfield1Click() {
  // Redraws whatever the subtraction changed.
  data::SubtractMedianField(project_.Data, ActiveField());
  Refresh();
}

void TpvDataCommands::Subtractuserfield1Click() {
  // The proposal comes from the data and can be edited; a cancel subtracts nothing.
  QString value = Text(data::UserValueProposal(project_.Data, ActiveField()));
  if (!InputQuery("Set subtracted value", "", value)) return;
  if (data::SubtractUserValue(project_.Data, ActiveField(), value.toStdString())) Refresh();
}

void TpvDataCommands::Returntooriginaldata1Click() {
  data::ReturnToOriginalData(project_.Data, ActiveField());
  // The hook runs after the values are restored and before the redraw.
  if (AfterReturnToOriginal) AfterReturnToOriginal(ActiveField());
  Refresh();
}

void TpvDataCommands::Copycalctomeasured1Click() {
  data::CopyCalcToMeasured(project_.Data);
  // The calculated values now count as observed, so both observed flags are set and the misfit is
  // computed again after the redraw.
  form_.HasObservedData = files_.Extras.Window.HasObservedData = true;
  Refresh();
  run_.UpdateMisfit();
}

void TpvDataCommands::Smoothdata1Click() {
  const int field = ActiveField();
  data::SmoothingFit fit;
  // A copy of the field's points, restored when any radius prompt is cancelled, including after an
  // earlier pass already stored smoothed values.
  const data::tdata before = project_.Data.ObsPoints[field];
  form_.SetPanelText(7, "Smoothing operator calculation ");
  // Lets the status text paint before the fit, which may take a while.
  QApplication::processEvents();
  if (!data::FitSmoothing(project_.Data, field, run_.Numerics.LDL, fit)) {
    form_.SetPanelText(7, "");
    return;
  }
  form_.SetPanelText(7, "Smoothing operator calculation complete");
  QApplication::beep();
  const double spacing = data::MeanPointSpacing(project_.Data.ObsPoints[field]);
  // The default radius is derived from the fit and the mean station spacing.
  QString proposal = Text(pelvanor::FormatNumber(data::DefaultSmoothingRadius(fit, spacing), 0, 1));
  while (true) {
    QString answer = proposal, prompt = ">0";
    double radius = 0;
    // A radius outside 0.1 .. 100000 is refused by name and asked again, until cancelled.
    while (true) {
      if (!InputQuery("Set smoothing radius", prompt, answer)) {
        project_.Data.ObsPoints[field] = before;  // cancelled: the values as they were
        Refresh();
        return;
      }
      const std::string reply = answer.toStdString();
      // A reply is accepted only when it parses as a number within 0.1 .. 100000.
      if (pelvanor::ParseWithin(reply, 0.1, 100000, radius)) break;
      prompt = Text(pelvanor::FieldRefusal({"Smoothing radius", reply, 0.1, 100000, "0.1", "100000"}));
      // After a refusal, the prompt carries the refusal text and the box shows "*".
      answer = "*";
    }
    data::StoreSmoothedValues(project_.Data, field, data::SmoothedValues(fit, radius));
    Refresh();
    if (!Confirm("Would you like to recalculate with another radius")) break;
    // The next pass proposes the radius last accepted.
    proposal = answer;
  }
  // Derivatives are cleared only when the user declines another radius; a cancel returns earlier
  // with the restored points.
  data::ClearDerivatives(project_.Data.ObsPoints[field]);
}

void TpvDataCommands::FMsetupSpeedButton1Click() {
  const data::tdata& points = project_.Data.ObsPoints[data::kMagneticField];
  int& zone = files_.Extras.UtmZone;
  // The stations' place needs the project's zone: asked first when none is fixed.
  if (!points.empty() && !pelvanor::IsUtmZone(zone)) {
    Tutmfrm zoneForm(&form_);
    if (!ShowModal(zoneForm)) return;
    // The chosen zone is written into the project's extras, so it stays fixed for later lookups.
    zone = zoneForm.SpinEdit1->value();
  }
  // The lookup year defaults to the current year.
  magfrm->SpinEdit1->setValue(QDate::currentDate().year());
  if (!points.empty()) {
    double x = 0, y = 0;
    for (const data::obspoint& p : points) {
      x += p[data::kSlotX];
      y += p[data::kSlotY];
    }
    // The lookup place is the mean of the stations' UTM coordinates, e.g. stations at x 100 and
    // 300 give x 200.
    const auto position = pelvanor::UtmToLatLon(zone, x / points.size(), y / points.size());
    magfrm->Edit1->setText(Text(pelvanor::FormatNumber(position.Latitude, 5, 1)));
    magfrm->Edit2->setText(Text(pelvanor::FormatNumber(position.Longitude, 5, 1)));
  }
  pelvanor::arofdoubleM& settings = project_.Data.ObsSettings;
  // The dialog writes through the Settings pointer. Comparing with this copy tells whether
  // anything came back, however the dialog closed.
  const pelvanor::arofdoubleM before = settings;
  magfrm->Settings = &settings;
  ShowModal(*magfrm);
  if (settings == before) return;  // nothing came back: the boxes stay as they are
  const auto box = [&](QLineEdit* edit, std::size_t entry) {
    edit->setText(Text(pelvanor::FormatNumber(settings[entry], 1, 1)));
  };
  // Settings entries 1, 0 and 2 go to Edit6, Edit5 and Edit1, each with one decimal.
  box(run_.FMsetup->Edit6, 1);
  box(run_.FMsetup->Edit5, 0);
  box(run_.FMsetup->Edit1, 2);
}

void TpvDataCommands::FilterLoadedData() {
  // Does nothing unless "Show data filter" is checked and the points hold observed values.
  if (!form_.RequiredMenuItem("Showdatafilte1")->isChecked() || !HasObservedValues(project_.Data.ObsPoints)) return;
  filtf->ClearAll();
  for (const int field : {data::kMagneticField, data::kGravityField}) FilterFieldThroughDialog(field);
}

bool TpvDataCommands::FilterFieldThroughDialog(int field) {
  // The dialog runs through ShowModal, so a test's replacement also drives the filter.
  return ::FilterFieldThroughDialog(*filtf, project_.Data.ObsPoints[field], [this](Tfiltf& f) { return ShowModal(f); });
}
