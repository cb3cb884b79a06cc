#pragma once
// The one rule of every save dialog of the program: the file written is the name chosen, given the
// type's extension when it lacks it (NameWithExtension), a name that leads to a folder is refused
// by name, and a file the save replaces that the dialog did not confirm (another name than the one
// chosen, or a file the save removes) is replaced only after the user says so. GUI thread only.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace pelvanor {

// What a save says to the user before it writes: Ask asks whether to replace the files the text
// names (true for Yes); Refuse says why a name cannot be saved to. Tests give their own.
struct ReplaceQuestion {
  std::function<bool(const QString& text)> Ask;
  std::function<void(const QString& text)> Refuse;
};

// The program's question for it: a Yes/No box (Escape: No) over parent, and a warning box.
ReplaceQuestion AskToReplace(QWidget* parent);

// Whether a save may write the files of written (the first is the file the save makes of the name
// chosen in its dialog, the others files it writes beside it) and remove the
// files of removed (a zipped project replaces the plain project of its name): true when no file
// among them exists but chosen itself (which the dialog confirmed), or when ask answered Yes to the
// question that names those that exist; ask is not called otherwise. A file of written that is a
// symbolic link to an existing file (which the save writes, WriteFileAtomically) is named with the
// file it leads to, chosen too: the dialog confirmed the link's name, not that file. A file of
// written that is a folder, or a link to one, is refused before any question: false, after
// ask.Refuse named it ("\"data.pvn\" leads to the folder \"data\", not a file."), as after No.
bool MayReplace(const QString& chosen, const QStringList& written, const QStringList& removed,
                const ReplaceQuestion& ask);

// The file a save writes for chosen (NameWithExtension with extension, e.g. ".lvl"; an empty
// extension keeps chosen); empty when chosen is empty (the dialog was cancelled) or when
// MayReplace says no.
QString FileToWrite(const QString& chosen, const QString& extension, const ReplaceQuestion& ask);

// The extension a save dialog's filter names: that of its first pattern, lower-cased ("Bitmap
// files (*.bmp)" gives ".bmp", "VTK files (*.VTK)" ".vtk"); empty for a pattern without one ("(*)").
QString FilterExtension(const QString& filter);

}  // namespace pelvanor
