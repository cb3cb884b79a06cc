#pragma once
// The one road into and out of the project files: a zipped project, a binary project or a text
// data file are told apart by what they hold, whatever their name; saving writes a project
// (optionally zipped) through a temporary file that is renamed. GUI thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "data/project_file.h"
#include "data/project_zip.h"

namespace pelvanor::data {

enum class OpenedAs {
  kNothing,   // refused: the states are unchanged
  kProject,   // a binary or zipped project replaced the states
  kTextData,  // a text data file replaced the observation data and ParameterEnabled
};

// Message shown when a file is neither a project nor a text data file.
inline constexpr const char* kErrorInDataFile = "Error in data file...";

// The extension of path (with its dot), lower-cased.
std::string LowerExtension(const std::filesystem::path& path);

// True when path is a regular file (a link is followed) that holds a project by its content,
// whole or damaged: a binary project (StartsAsProject) or a zlib stream whose first record
// inflates to a project's version, whatever its name.
bool HoldsProject(const std::filesystem::path& path);

// Reads path into target by what it holds, whatever its name. Anything but a regular file (a
// folder, a device) is refused. A file that starts with a zlib header is read as a zipped project
// as it inflates (at most maxInflatedBytes, and at most kMaxZippedProjectBytes of the file); one
// that starts as a project there and stops being one is damaged. Any other file, and a zlib stream
// that holds no project, is read as a binary project, and when that is refused as a text data file
// (which replaces target.Data's points, stations and settings and target.Model.ParameterEnabled).
// Any refusal leaves every state as it was and sets error, which names the file; damage, when
// given, then says what is wrong in a project that starts with its version, or what a text data
// file cut short is missing (empty for a file that is neither).
OpenedAs ReadDataFile(const std::filesystem::path& path, const ProjectRefs& target, std::string& error,
                      std::size_t maxInflatedBytes = kMaxInflatedProjectBytes, std::string* damage = nullptr);

// Whether a project save of the name typed is zipped: with "zipped" ticked, or for a name typed
// with the extension ".pvnz" (case ignored), which is saved zipped under that name.
bool SavesZipped(const std::filesystem::path& typed, bool zipped);

// The file a project save writes for the name typed: the name given ".pvn" when it lacks it
// (NameWithExtension: its own dots are kept); zipped (SavesZipped), that name with ".pvnz" in place
// of its ".pvn", and a name typed with ".pvnz" as it stands.
std::filesystem::path ProjectSaveName(const std::filesystem::path& typed, bool zipped);

// The file that holds the project a save wrote to target (the name the caption shows): the file a
// link at target leads to, else target itself (a zipped save's ".pvnz").
std::filesystem::path SavedProjectName(const std::filesystem::path& target);

// The plain projects a zipped save to zipped replaces: each file beside it of its name with the
// extension ".pvn" in any case that holds a project (HoldsProject: binary, or zipped under that
// name) and is not the file zipped itself under another name (through a link, or a hard link). A
// text data file of that name, or the file a link at zipped leads to, is none of them.
std::vector<std::filesystem::path> ProjectsReplacedByZipped(const std::filesystem::path& zipped);

// Writes the project to ProjectSaveName(path, zipped), zipped when SavesZipped; no other file is
// touched (a ".pvn" beside a ".pvnz" stays). The file is written by WriteFileAtomically, so a
// failed save leaves an existing file as it was. Returns the path written, empty with error set on failure.
std::filesystem::path SaveProjectFile(const std::filesystem::path& path, const ProjectRefs& project,
                                      bool withCalculated, bool zipped, std::string& error);

}  // namespace pelvanor::data
