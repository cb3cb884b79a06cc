#pragma once
// The one road to the file dialogs of the program: every open and save dialog starts in the folder
// of the open project when there is one, else in the folder of the file chosen last in any file
// dialog (else the current folder), and remembers the folder of what the user chooses. Like Qt's
// own last-visited folder, the two folders are kept for the whole program run. GUI thread only.

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <functional>

namespace pelvanor {

// The folder of the open project; empty when none is open (nothing yet, imported or made data).
void SetProjectFolder(const QString& folder);
// Remembers the folder of a chosen file (an empty name changes nothing).
void RememberChosenFile(const QString& fileName);
// Where the next file dialog starts.
QString FileDialogStartFolder();

// QFileDialog's static dialogs, started in FileDialogStartFolder; the choice is remembered. The
// save dialog returns the file to write (FileToWrite): the name chosen, given the extension of
// the filter chosen (FilterExtension) when it lacks it and ends in no other type's extension, or
// empty when the dialog is cancelled. "No" to the question whether to replace a file of that name
// that the dialog did not confirm, or a name refused (one that leads to a folder), brings the
// dialog back with the name typed.
QString ChooseOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                           QString* selectedFilter = nullptr, QFileDialog::Options options = {});
QStringList ChooseOpenFileNames(QWidget* parent, const QString& caption, const QString& filter,
                                QString* selectedFilter = nullptr, QFileDialog::Options options = {});
QString ChooseSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                           QString* selectedFilter = nullptr, QFileDialog::Options options = {});

// Whether a save may write the files of the name typed and the filter chosen (it asks once,
// MayReplace, about those that exist).
using SaveFilesCheck = std::function<bool(const QString& name, const QString& selectedFilter)>;

// The save dialog of a save whose files are not the name typed (a series of pictures named after
// it, the borehole editor's column pictures): the name as typed (empty: cancelled). The dialog
// asks nothing itself; mayWrite (when given) asks about the files the save writes, and "No" there
// brings the dialog back with the name typed and the type chosen.
QString ChooseSaveBaseName(QWidget* parent, const QString& caption, const QString& filter,
                           QString* selectedFilter = nullptr, QFileDialog::Options options = {},
                           const SaveFilesCheck& mayWrite = {});

}  // namespace pelvanor
