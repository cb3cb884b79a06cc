#include "platform/widgets/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/widgets/save_target.h"

namespace pelvanor {
namespace {

struct DialogFolders {
  QString Project;
  QString LastChosen;
};

DialogFolders& Folders() {
  static DialogFolders folders;
  return folders;
}

}  // namespace

void SetProjectFolder(const QString& folder) { Folders().Project = folder; }

void RememberChosenFile(const QString& fileName) {
  if (!fileName.isEmpty()) Folders().LastChosen = QFileInfo(fileName).absolutePath();
}

QString FileDialogStartFolder() {
  const DialogFolders& f = Folders();
  for (const QString& folder : {f.Project, f.LastChosen})
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::currentPath();
}

QString ChooseOpenFileName(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter,
                           QFileDialog::Options options) {
  const QString name =
      QFileDialog::getOpenFileName(parent, caption, FileDialogStartFolder(), filter, selectedFilter, options);
  RememberChosenFile(name);
  return name;
}

QStringList ChooseOpenFileNames(QWidget* parent, const QString& caption, const QString& filter,
                                QString* selectedFilter, QFileDialog::Options options) {
  const QStringList names =
      QFileDialog::getOpenFileNames(parent, caption, FileDialogStartFolder(), filter, selectedFilter, options);
  if (!names.isEmpty()) RememberChosenFile(names.front());
  return names;
}

QString ChooseSaveFileName(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter,
                           QFileDialog::Options options) {
  QString selected;
  if (!selectedFilter) selectedFilter = &selected;
  const QString name =
      QFileDialog::getSaveFileName(parent, caption, FileDialogStartFolder(), filter, selectedFilter, options);
  RememberChosenFile(name);
  const QString chosenFilter = selectedFilter->isEmpty() ? filter.section(";;", 0, 0) : *selectedFilter;
  // A name typed with the extension of another of the dialog's types keeps it: the type typed.
  QString extension = FilterExtension(chosenFilter);
  for (const QString& type : filter.split(";;")) {
    const QString typed = FilterExtension(type);
    if (!typed.isEmpty() && name.endsWith(typed, Qt::CaseInsensitive)) extension = typed;
  }
  return FileToWrite(name, extension, AskToReplace(parent));
}

QString ChooseSaveBaseName(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter,
                           QFileDialog::Options options) {
  const QString name = QFileDialog::getSaveFileName(parent, caption, FileDialogStartFolder(), filter, selectedFilter,
                                                    options | QFileDialog::DontConfirmOverwrite);
  RememberChosenFile(name);
  return name;
}

}  // namespace pelvanor
