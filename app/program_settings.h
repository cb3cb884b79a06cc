#pragma once
// The program settings of the main window kept in the program settings file.

#include <string>

class IniFile;

// The maker's web sites offered under Help > Server; the first is the default server.
inline constexpr const char* ServerAddresses[3] = {"https://www.pelvanor.com", "https://pelvanor.net",
                                                   "https://pelvanor.org"};

// Values of the sections "common" and "path" of the settings file.
struct ProgramSettings {
  std::string ServerAddress = ServerAddresses[0];  // [common] server
  std::string MapApiKey;                           // [common] apikey
  std::string VoxlerPath;                          // [path] voxler
  std::string SurferPath;                          // [path] surfer
  bool ShowProgress = true;                        // [common] Showprogress, check of "Show progress"
  bool ColorScaleAuto = true;                      // [common] Colorscaleauto, check of "Colorscale auto"
};

// The settings file of a program: its full path with the extension replaced by ".in" (added when
// the file name has none).
std::string SettingsFilePath(const std::string& programPath);

// Reads the settings; an absent key keeps the default of ProgramSettings, and an absent "apikey"
// keeps currentMapApiKey.
ProgramSettings ReadProgramSettings(const IniFile& ini, const std::string& currentMapApiKey);

// Writes the six keys. Returns false when a write failed (the keys written before stay written),
// with error saying why, naming the file.
bool WriteProgramSettings(IniFile& ini, const ProgramSettings& settings, std::string& error);
