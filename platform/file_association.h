#pragma once
// The file association of project files (".pvn", ".pvnz") for the current user: a shared-mime-info
// package and a desktop entry under the user's data folder.

#include <string>

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
std::string UserDataHome();

// Writes <dataHome>/mime/packages/pelvanor.xml (the two project types, described as description)
// and <dataHome>/applications/pelvanor.desktop (opening them with programPath), each through a
// temporary file and a rename, only when its content differs; when something changed, refreshes
// the user's MIME and desktop databases with update-mime-database and update-desktop-database
// (started directly with an argument list, at most 10 s each, skipped when not installed).
// Returns false when a file could not be written or programPath holds a line break; failures are
// otherwise not reported (the association is a convenience).
bool RegisterFileAssociation(const std::string& dataHome, const std::string& programPath,
                             const std::string& description);

// The Exec= value that runs programPath on one file: the path quoted and escaped by the rules of
// desktop entries, followed by " %f".
std::string DesktopExecLine(const std::string& programPath);
