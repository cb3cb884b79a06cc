#pragma once
// Where Help > "Manual" finds the manual. Qt-free.

#include <string>

inline constexpr const char* ManualFileName = "Pelvanor_eng.pdf";
inline constexpr const char* ManualNotFoundMessage = "File not found - Pelvanor_eng.pdf";

// What the user is told when no program could open the manual: where it is.
std::string ManualNotOpenedMessage(const std::string& manualPath);

// The manual "Pelvanor_eng.pdf" in the program folder when a regular file (or a link to one) of
// that name is there; empty otherwise. Only the program folder is looked at, never the current
// folder or a search path, so a file of that name elsewhere is never opened.
std::string ManualPath(const std::string& programFolder);
