/*
 * Wraps QFileDialog's static open and save dialogs so each starts in one folder and records where
 * the user chose. That folder comes from two folders kept for the whole run, the project folder
 * first and then the last folder chosen. Both save dialogs loop: a refused name or a "No" reopens
 * the dialog at the name just typed. The filter chosen carries into the next round through
 * selectedFilter. ChooseSaveFileName hands its name to FileToWrite, while ChooseSaveBaseName turns
 * off Qt's overwrite question and leaves all checking to mayWrite.
 */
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

// A function-local static, built on first call and shared by every dialog for the rest of the run.
DialogFolders& Folders() {
  static DialogFolders folders;
  return folders;
}

// The extension a save dialog's choice gets: that of the filter chosen, or of another of the
// dialog's types when the name was typed with it (the type typed).
QString TypedExtension(const QString& name, const QString& filter, const QString& chosenFilter) {
  // With no filter chosen, the dialog's first filter counts. Example: "page.PNG" with "Pictures
  // (*.bmp);;PNG files (*.png);;Any (*)" and "Pictures (*.bmp)" chosen starts as ".bmp", then
  // becomes ".png" because the name ends in it case-insensitively.
  QString extension = FilterExtension(chosenFilter.isEmpty() ? filter.section(";;", 0, 0) : chosenFilter);
  for (const QString& type : filter.split(";;")) {
    const QString typed = FilterExtension(type);
    // An empty extension, as from "Any (*)", is skipped because every name ends in the empty
    // string; the last type that matches wins.
    if (!typed.isEmpty() && name.endsWith(typed, Qt::CaseInsensitive)) extension = typed;
  }
  return extension;
}

}  // namespace

void SetProjectFolder(const QString& folder) { Folders().Project = folder; }

void RememberChosenFile(const QString& fileName) {
  if (!fileName.isEmpty()) Folders().LastChosen = QFileInfo(fileName).absolutePath();
}

QString FileDialogStartFolder() {
  const DialogFolders& f = Folders();
  // The project folder goes first; a folder that no longer exists as a directory is passed over.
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
  // Only the folder of the first name picked is remembered.
  if (!names.isEmpty()) RememberChosenFile(names.front());
  return names;
}

QString ChooseSaveFileName(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter,
                           QFileDialog::Options options) {
  QString selected;
  // A local string takes the choice when the caller passes none, so *selectedFilter can always be
  // read and reused on the next round.
  if (!selectedFilter) selectedFilter = &selected;
  // "No" to the replace question, or a name refused, brings the dialog back with the name typed and
  // the type chosen.
  QString start = FileDialogStartFolder();
  for (;;) {
    const QString name = QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter, options);
    if (name.isEmpty()) return {};
    RememberChosenFile(name);
    const QString target = FileToWrite(name, TypedExtension(name, filter, *selectedFilter), AskToReplace(parent));
    if (!target.isEmpty()) return target;
    // Given a file path as its directory, the next dialog opens in that folder with the name typed
    // already filled in.
    start = name;
  }
}

QString ChooseSaveBaseName(QWidget* parent, const QString& caption, const QString& filter, QString* selectedFilter,
                           QFileDialog::Options options, const SaveFilesCheck& mayWrite) {
  QString selected;
  if (!selectedFilter) selectedFilter = &selected;
  QString start = FileDialogStartFolder();
  for (;;) {
    // Qt's question would ask only about the name typed, not about the files mayWrite checks, so
    // it is turned off.
    const QString name = QFileDialog::getSaveFileName(parent, caption, start, filter, selectedFilter,
                                                      options | QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return {};
    RememberChosenFile(name);
    // With no mayWrite given, the first name chosen is taken.
    if (!mayWrite || mayWrite(name, *selectedFilter)) return name;
    start = name;
  }
}

}  // namespace pelvanor
