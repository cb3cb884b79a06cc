/*
 * Wires the main window's small commands to handlers that read project and section state, show a
 * dialog through Modal and write the result back. Modal uses ShowModal when set and exec
 * otherwise; InputQuery and ShowMessage replace the input box and message box the same way. The
 * three dialogs are children of the main form and held in QPointers, so handlers check them before
 * use. The "2D mode" check lives in files_.Extras and is put back on the menu after each project
 * open.
 */
#include "app/ui/small_windows.h"

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QToolButton>

#include "app/manual_file.h"
#include "app/ui/distribution_form.h"
#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/model_section_binding.h"
#include "app/ui/picture_settings_form.h"
#include "app/ui/project_files.h"
#include "app/ui/project_info_form.h"
#include "chartext/ui/print_preview_form.h"
#include "model/model_state.h"
#include "platform/chart/chart_widget.h"
#include "platform/desktop_open.h"
#include "platform/widgets/message_boxes.h"

TpvSmallWindows::TpvSmallWindows(TpvMainForm& form, ProjectState& project, TpvMainRun& run, TpvProjectFiles& files,
                                 TpvModelSectionBinding& section)
    : form_(form), project_(project), files_(files), section_(section) {
  distrfrm = new Tdistrfrm(&form);
  prjinf = new Tprjinf(&form);
  prntset = new Tprntset(&form);
  form.SetHandler("Hipsogram1Click", [this] { Hipsogram1Click(); });
  form.SetHandler("Projectinformation1Click", [this] { Projectinformation1Click(); });
  form.SetHandler("Context1Click", [this] { Context1Click(); });
  form.SetHandler("Bingmapsapikey1Click", [this] { Bingmapsapikey1Click(); });
  form.SetHandler("N2Dmode1Click", [this] { N2Dmode1Click(); });
  form.SetHandler("Outputsettings1Click", [this] { Modal(*prntset); });
  // run is captured by reference, so it must outlive the form's button.
  form.SetToolButtonHandler("SpeedButton4", &form, [&run] { run.Programsetup1Click(); });
  // Chain combines the existing AfterOpen with a step that sets the "2D mode" check from the
  // opened project's record, so the menu matches the file.
  files.AfterOpen = Chain<bool>(std::move(files.AfterOpen), std::function<void(bool)>([this](bool) {
    form_.RequiredMenuItem("N2Dmode1")->setChecked(files_.Extras.Window.TwoDMode);
  }));
}

void TpvSmallWindows::ConnectProfileChart(std::function<pelvanor::chart::TChart*()> profileChart) {
  profileChart_ = std::move(profileChart);
  form_.SetHandler("Printpreview1Click", [this] { Printpreview1Click(); });
}

int TpvSmallWindows::Modal(QDialog& dialog) { return ShowModal ? ShowModal(dialog) : dialog.exec(); }

bool TpvSmallWindows::HasXYMesh() const { return !project_.Mesh.MeshNodesXY.empty(); }

void TpvSmallWindows::Hipsogram1Click() {
  auto& m = project_.Model;
  const int p = m.ActiveParameter;
  auto* section = section_.ActiveSection.data();
  // p outside 0 and 1 would index CellValues and ColorScaleLog past the two parameters, so the
  // command does nothing then.
  if (!(form_.HasObservedData || form_.HasCalculatedData) || p < 0 || p > 1 || !section || !distrfrm) return;
  distrfrm->Values = CellValuesInOrder(m.CellValues[p]);
  distrfrm->LogScale = m.ColorScaleLog[p];
  distrfrm->Chart1->Title.Text = std::string(pelvanor::model::ParameterName[p]) + " distribution";
  distrfrm->ColorMin = section->Model.ColorMin;
  distrfrm->ColorMax = section->Model.ColorMax;
  distrfrm->Fill();
  // The dialog's result is ignored: the colour range is taken back however the window was closed.
  Modal(*distrfrm);
  section->SetColorRange({distrfrm->ColorMin, distrfrm->ColorMax});
  section->Redraw();
  // The section sets and draws its range first, so the notification passes on the range already
  // applied.
  section_.SectionColorScaleChanged();  // the 3D view takes the range and redraws
}

void TpvSmallWindows::Projectinformation1Click() {
  // Without model nodes nothing is shown; otherwise TakeTexts runs whatever way the window closed.
  if (project_.Model.ModelNodes.empty() || !prjinf) return;
  prjinf->ShowTexts(form_.ProjectInfoTexts);
  Modal(*prjinf);
  prjinf->TakeTexts(form_.ProjectInfoTexts);
}

void TpvSmallWindows::Printpreview1Click() {
  auto* section = section_.ActiveSection.data();
  pelvanor::chart::TChart* chart = profileChart_ ? profileChart_() : nullptr;
  if (!HasXYMesh() || !section || !chart) return;
  // The section's own drawing already paints the borehole logs, so the page shows them too.
  const bool viewOnly = section->Model.ViewOnly;
  // ViewOnly is forced for the preview and the old value restored afterwards, so the section keeps
  // its mode.
  section->Model.ViewOnly = true;
  pelvanor::chartext::ui::ShowModelPrintPreview(&form_, *chart, *section);
  section->Model.ViewOnly = viewOnly;
}

void TpvSmallWindows::Context1Click() {
  const std::string path = ManualPath(form_.Engine.ProgramFolder());
  // Copies, not this: the helper's answer comes from the event loop.
  const auto say = [show = ShowMessage, form = &form_](const std::string& text) {
    if (show) show(QString::fromStdString(text));
    else pelvanor::ShowPlainMessage(form, QMessageBox::Information, "Pelvanor", QString::fromStdString(text));
  };
  if (path.empty()) {
    say(ManualNotFoundMessage);
    return;
  }
  // The failure callback holds its own copies of say and path, since it can run after this method
  // has returned.
  OpenWithDesktop(QString::fromStdString(path), &form_, [say, path] { say(ManualNotOpenedMessage(path)); });
}

void TpvSmallWindows::Bingmapsapikey1Click() {
  QString key = QString::fromStdString(form_.Settings.MapApiKey);
  bool ok = false;
  if (InputQuery) {
    ok = InputQuery("API_KEY", "", key);
  } else {
    // getText returns the typed text separately; key is replaced only on OK, so Cancel leaves the
    // stored key unchanged.
    const QString answer = QInputDialog::getText(&form_, "API_KEY", "", QLineEdit::Normal, key, &ok);
    if (ok) key = answer;
  }
  if (ok) form_.Settings.MapApiKey = key.toStdString();
}

void TpvSmallWindows::N2Dmode1Click() {
  // Qt has already toggled the checkable item when the handler runs, so its state is the new
  // setting.
  files_.Extras.Window.TwoDMode = form_.RequiredMenuItem("N2Dmode1")->isChecked();
}
