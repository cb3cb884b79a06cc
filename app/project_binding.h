#pragma once
// What the main window does around the project files, without windows: the copy between the
// inversion settings and the project's plain record, the rules of the caption, the recent list and
// the command-line open, the data preparation of a text open and the closing save question.
// Qt-free; GUI thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/inversion_settings.h"
#include "app/project_state.h"
#include "data/project_records.h"

// The inversion settings as a project keeps them, and back (the layered-term window and the
// iteration limit clamped to the ranges the dialogs allow).
pelvanor::data::ProjectInversionValues StoredInversion(const InversionSettings& s);
void ApplyStoredInversion(const pelvanor::data::ProjectInversionValues& stored, InversionSettings& s);

// "Pelvanor - [" + the file name without its folder + "]", or "Pelvanor - [Imported data]" for the
// import's scratch file (base name "tmp", case ignored).
std::string ProjectCaption(const std::filesystem::path& fileName);

// A file enters the recent list when its lower-cased extension is exactly ".pvn" and its base name
// is not "tmp" (case ignored).
bool AddsToRecentList(const std::filesystem::path& fileName);

// The project named on the command line is opened only when its lower-cased extension is ".pvn"
// or, zipped, ".pvnz" (the extensions the program is registered for), or when the file holds a
// project, plain or zipped, whatever its name (data::HoldsProject).
bool OpensFromCommandLine(const std::filesystem::path& fileName);

// The path named by the program's arguments (those after the program name): the file association
// passes the path unquoted, so a path with blanks arrives split into several arguments; they are
// joined back with single blanks. Empty without arguments.
std::string CommandLinePath(const std::vector<std::string>& arguments);

// Points of one field above which a text open switches the data map to "Points map".
inline constexpr std::size_t kPointsMapThreshold = 2001;
inline constexpr int kPointsMapKind = 2;

// The data side of a text open: observed data present and no calculated data (so no misfit), the
// section's axes not kept from the former mesh, no cursor values,
// observed values shown, the points map for more than kPointsMapThreshold points in a field,
// gravity active when enabled (else magnetic), and default observation settings when none were read.
void PrepareTextOpen(ProjectState& project, pelvanor::data::ProjectWindowValues& window);

enum class SaveAnswer { kYes, kNo, kCancel };

// Outcome of the save command: kSaved for the whole project ("Project file", zipped or not),
// kExported for any other type (with calculated values as data, a data table, a model table),
// which leaves the work unsaved.
enum class SaveOutcome { kSaved, kExported, kNothingToSave, kCancelled, kFailed };

// The closing question "Save changes to project?": asked only when changed. Yes saves (the user
// still picks the file); the window may close only when that saved the project or there was
// nothing to save, so cancelling the file dialog or choosing an export type keeps it open. No
// closes; Cancel keeps the window open.
bool AskSaveProject(bool changed, const std::function<SaveAnswer()>& ask, const std::function<SaveOutcome()>& save);

inline constexpr const char* kSaveChangesQuestion = "Save changes to project?";

// A fingerprint of the work a project holds: everything its file keeps (data, model, mesh, lines,
// boreholes, pictures, settings) except how it is looked at (the 3D view's camera and display, the
// data map's kind and the values it shows, the views' axes and saved view settings, the boreholes'
// edges as the section last drew them), so that neither looking around nor the views' first
// drawing after an open counts as a change to save while any edit does. Equal projects give equal
// fingerprints.
std::size_t ProjectWorkFingerprint(ProjectState& project, const pelvanor::data::ProjectExtras& extras);

// Whether closing must ask "Save changes to project?": results came since the last open or save,
// or the work differs from the fingerprint taken then; without such a fingerprint (nothing opened
// or saved as a project: an import, a synthetic survey), whether the project holds points, a mesh
// or calculated data.
bool HoldsUnsavedWork(ProjectState& project, const pelvanor::data::ProjectExtras& extras, bool resultsSinceSave,
                      const std::optional<std::size_t>& savedFingerprint);
