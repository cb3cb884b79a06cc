/*
 * Checks where the program settings file lives and how settings pass through an IniFile in a
 * temporary folder. The file takes the program's path with ".in" in place of any extension. A
 * missing file gives defaults, with the map key the caller passes. A write puts four keys under
 * "common" and two under "path", and they all read back unchanged.
 */
#include "app/program_settings.h"
#include "platform/ini_file.h"
#include "../../platform/tests/temp_folder.h"

#include <gtest/gtest.h>

TEST(ProgramSettings, SettingsFileIsTheProgramPathWithExtensionIn) {
  EXPECT_EQ(SettingsFilePath("/opt/pv/Pelvanor"), "/opt/pv/Pelvanor.in");
  EXPECT_EQ(SettingsFilePath("/opt/pv/Pelvanor.exe"), "/opt/pv/Pelvanor.in");
}

TEST(ProgramSettings, NoFileGivesDefaults) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  ProgramSettings s = ReadProgramSettings(ini, "key0");
  EXPECT_EQ(s.ServerAddress, ServerAddresses[0]);
  EXPECT_EQ(s.MapApiKey, "key0");
  EXPECT_EQ(s.VoxlerPath, "");
  EXPECT_EQ(s.SurferPath, "");
  EXPECT_TRUE(s.ShowProgress);
  EXPECT_TRUE(s.ColorScaleAuto);
}

TEST(ProgramSettings, WritesTheSixKeysAndReadsThemBack) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  ProgramSettings s{"https://a.example", "k", "/opt/voxler", "/opt/surfer", false, true};
  std::string error;
  ASSERT_TRUE(WriteProgramSettings(ini, s, error)) << error;
  // Keys are listed in the order they were written, and ShowProgress false is stored as the text
  // "0".
  EXPECT_EQ(ini.ReadSection("common"), (std::vector<std::string>{"Showprogress", "Colorscaleauto", "server", "apikey"}));
  EXPECT_EQ(ini.ReadSection("path"), (std::vector<std::string>{"voxler", "surfer"}));
  EXPECT_EQ(ini.ReadString("common", "Showprogress", ""), "0");
  ProgramSettings back = ReadProgramSettings(ini, "");
  EXPECT_EQ(back.ServerAddress, s.ServerAddress);
  EXPECT_EQ(back.MapApiKey, "k");
  EXPECT_EQ(back.VoxlerPath, "/opt/voxler");
  EXPECT_EQ(back.SurferPath, "/opt/surfer");
  EXPECT_FALSE(back.ShowProgress);
  EXPECT_TRUE(back.ColorScaleAuto);
}
