/*
 * Opens imported ".mod2d" or ".lay" models as separate windows beside the active model section.
 * The menu handler asks for a file, and the suffix picks the reader. Each picture the reader
 * returns gets its own TImpform, parented to the main form. The windows are tracked by QPointer,
 * so a window the user closes drops out of Windows. The rest are deleted by CloseWindows, which
 * runs on the section's reset hook and in the destructor.
 */
#include "app/ui/imported_model_windows.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/ui/hook_chain.h"
#include "app/ui/main_form.h"
#include "app/ui/model_section_binding.h"
#include "platform/widgets/file_dialogs.h"
#include "platform/widgets/message_boxes.h"

TpvImportedModels::TpvImportedModels(TpvMainForm& form, TpvModelSectionBinding& section)
    : QObject(&form), form_(form), section_(section) {
  ChooseModelFile = [this] {
    return pelvanor::ChooseOpenFileName(&form_, "Plot MOD2D model", "Import model (*.mod2d *.lay)");
  };
  ShowMessage = [this](const QString& text) {
    pelvanor::ShowPlainMessage(&form_, QMessageBox::Information, "Pelvanor", text);
  };
  form_.SetHandler("Load2Dmodel1Click", [this] { Load2Dmodel1Click(); });
  auto& reset = section_.Views.hooks.ResetViews;
  // The hook may outlive this object.
  reset = Chain<>(reset, std::function<void()>([self = QPointer<TpvImportedModels>(this)] {
                    if (self) self->CloseWindows();
                  }));
}

TpvImportedModels::~TpvImportedModels() { CloseWindows(); }

void TpvImportedModels::Load2Dmodel1Click() {
  const QString name = ChooseModelFile();
  if (name.isEmpty()) return;
  // A suffix containing "lay" in any case selects the lay reader; every other file goes to the
  // mod2d reader.
  if (QFileInfo(name).suffix().toLower().contains("lay")) PlotLayModel(name);
  else PlotMod2dModel(name);
}

void TpvImportedModels::PlotMod2dModel(const QString& fileName) {
  std::vector<pelvanor::ImportedSectionPicture> pictures;
  std::string error;
  if (!pelvanor::ReadMod2dPictures(fileName.toStdString(), pictures, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  OpenWindows(fileName, pictures);
}

void TpvImportedModels::PlotLayModel(const QString& fileName) {
  pelvanor::LayModel model;
  std::string error;
  if (!pelvanor::ReadLayFile(fileName.toStdString(), model, error)) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  OpenWindows(fileName, pelvanor::LayPictures(model));
}

void TpvImportedModels::OpenWindows(const QString& fileName,
                                     const std::vector<pelvanor::ImportedSectionPicture>& pictures) {
  const pelvanor::views2d::TTModelSection2d* main = section_.ActiveSection;
  // Without an active section nothing opens, and no message is shown.
  if (!main) return;
  for (const auto& picture : pictures) {
    // Each window is titled with the file name without its directory.
    auto* window = new pelvanor::TImpform(QFileInfo(fileName).fileName(), &form_);
    window->show();
    window->ShowPicture(picture, *main);
    windows_.emplace_back(window);
  }
}

std::vector<pelvanor::TImpform*> TpvImportedModels::Windows() const {
  std::vector<pelvanor::TImpform*> open;
  // A null pointer means the user has already closed that window.
  for (const auto& w : windows_)
    if (w) open.push_back(w);
  return open;
}

void TpvImportedModels::CloseWindows() {
  // Windows already closed are null here, and deleting null does nothing.
  for (const auto& w : windows_) delete w.data();
  windows_.clear();
}
