/*
 * Reads and writes the program settings in the settings file next to the program.
 */
#include "app/program_settings.h"

#include "platform/ini_file.h"

#include <filesystem>

std::string SettingsFilePath(const std::string& programPath) {
  // For example, "/opt/app/prog" becomes "/opt/app/prog.in", and "prog.exe" becomes "prog.in".
  return std::filesystem::path(programPath).replace_extension(".in").string();
}

ProgramSettings ReadProgramSettings(const IniFile& ini, const std::string& currentMapApiKey) {
  ProgramSettings s;
  s.ServerAddress = ini.ReadString("common", "server", s.ServerAddress);
  // The external program paths default to empty.
  s.VoxlerPath = ini.ReadString("path", "voxler", "");
  s.SurferPath = ini.ReadString("path", "surfer", "");
  s.MapApiKey = ini.ReadString("common", "apikey", currentMapApiKey);
  s.ShowProgress = ini.ReadBool("common", "Showprogress", true);
  s.ColorScaleAuto = ini.ReadBool("common", "Colorscaleauto", true);
  return s;
}

bool WriteProgramSettings(IniFile& ini, const ProgramSettings& s, std::string& error) {
  std::string why;
  bool ok = ini.WriteString("path", "voxler", s.VoxlerPath, &why);
  // Each write sits left of && ok, so it runs even after an earlier one failed. The keys after a
  // failure are still attempted.
  ok = ini.WriteString("path", "surfer", s.SurferPath, &why) && ok;
  ok = ini.WriteBool("common", "Showprogress", s.ShowProgress, &why) && ok;
  ok = ini.WriteBool("common", "Colorscaleauto", s.ColorScaleAuto, &why) && ok;
  ok = ini.WriteString("common", "server", s.ServerAddress, &why) && ok;
  ok = ini.WriteString("common", "apikey", s.MapApiKey, &why) && ok;
  if (!ok) error = why;
  return ok;
}
