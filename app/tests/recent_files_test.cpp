/*
 * Tests of RecentFiles, which keeps recently opened paths under numbered keys "1", "2", … in an
 * ini section named "FileOpen" plus a suffix. AddFile puts a new path first and pushes the rest
 * down, dropping the last one when the list is full. ExistingEntries reads the keys back in order
 * and skips any path that is no longer a file. Each test writes real files in its own temporary
 * folder, because a path is only listed while it exists as a file.
 */
#include "app/recent_files.h"
#include "platform/ini_file.h"
#include "../../platform/tests/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {
// Writes one byte so that the path exists as a regular file and ExistingEntries will list it.
std::string MakeFile(const TempFolder& folder, const std::string& name) {
  std::string path = folder.File(name);
  std::ofstream(path) << "x";
  return path;
}
// Builds "p" + index + ".pvn"; for example, 3 gives "p3.pvn".
std::string PathName(int i) {
  std::string name(1, 'p');
  name += std::to_string(i);
  name += ".pvn";
  return name;
}
}  // namespace

TEST(RecentFiles, CreatesItsKeysEmpty) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  RecentFiles recent(ini, "", 5);
  // The constructor writes every key up front, all empty, even before any file is added.
  EXPECT_EQ(ini.ReadSection("FileOpen"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(recent.ExistingEntries().empty());
  RecentFiles second(ini, "2", 4);
  EXPECT_EQ(second.Section(), "FileOpen2");
  EXPECT_EQ(ini.ReadSection("FileOpen2").size(), 4u);
}

TEST(RecentFiles, NewestFirstASixthFileDropsTheOldest) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  RecentFiles recent(ini, "", 5);
  std::vector<std::string> files;
  for (int i = 1; i <= 6; ++i) files.push_back(MakeFile(folder, PathName(i)));
  for (int i = 0; i < 5; ++i) recent.AddFile(files[i]);
  // Five adds in order come back newest first: files[4] down to files[0].
  EXPECT_EQ(recent.ExistingEntries(), (std::vector<std::string>{files[4], files[3], files[2], files[1], files[0]}));
  recent.AddFile(files[5]);
  EXPECT_EQ(recent.ExistingEntries(), (std::vector<std::string>{files[5], files[4], files[3], files[2], files[1]}));
  // The sixth add pushed files[0] out, so the last key now holds files[1].
  EXPECT_EQ(ini.ReadString("FileOpen", "5", ""), files[1]);
}

TEST(RecentFiles, ListedFileKeepsItsPlaceAndMissingFilesAreNotListed) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  RecentFiles recent(ini, "", 5);
  std::string a = MakeFile(folder, "a.pvn"), b = MakeFile(folder, "b.pvn"), c = MakeFile(folder, "c & d.pvn");
  recent.AddFile(a);
  recent.AddFile(b);
  recent.AddFile(c);
  recent.AddFile(a);  // already under "3": stays there
  EXPECT_EQ(recent.ExistingEntries(), (std::vector<std::string>{c, b, a}));
  recent.AddFile(folder.File("missing.pvn"));
  recent.AddFile(folder.Path().string());  // a folder is not a file
  EXPECT_EQ(recent.ExistingEntries(), (std::vector<std::string>{c, b, a}));
  std::filesystem::remove(b);
  EXPECT_EQ(recent.ExistingEntries(), (std::vector<std::string>{c, a}));
  EXPECT_EQ(ini.ReadString("FileOpen", "2", ""), b);  // the key keeps the path; only the menu hides it
}

TEST(RecentFiles, KeepsAllFiveEntriesOverARestart) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  std::vector<std::string> files;
  {
    RecentFiles recent(ini, "", 5);
    for (int i = 1; i <= 5; ++i) {
      // Inserting at the front keeps the vector in the newest-first order that ExistingEntries
      // should return.
      files.insert(files.begin(), MakeFile(folder, PathName(i)));
      recent.AddFile(files.front());
    }
  }
  // A fresh object over the same ini must read all five paths back from the keys.
  RecentFiles restarted(ini, "", 5);
  EXPECT_EQ(restarted.ExistingEntries(), files);
}

TEST(RecentFiles, ChangingTheLengthWritesOrDeletesKeys) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  RecentFiles recent(ini, "", 4);
  std::string a = MakeFile(folder, "a.pvn");
  recent.AddFile(a);
  // Growing to six adds keys 5 and 6, and shrinking to two deletes keys 3 to 6, while the entry
  // under "1" survives both changes.
  recent.SetNumbers(6);
  EXPECT_EQ(ini.ReadSection("FileOpen").size(), 6u);
  recent.SetNumbers(2);
  EXPECT_EQ(ini.ReadSection("FileOpen"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(recent.ExistingEntries(), std::vector<std::string>{a});
}

TEST(RecentFiles, APathTheFileCannotHoldIsNotAdded) {
  TempFolder folder;
  IniFile ini(folder.File("Pelvanor.in"));
  RecentFiles recent(ini, "", 5);
  std::string a = MakeFile(folder, "a.pvn");
  std::string odd = MakeFile(folder, "x\ny.pvn");
  recent.AddFile(a);
  recent.AddFile(odd);
  EXPECT_EQ(recent.ExistingEntries(), std::vector<std::string>{a});
  // A path containing a newline is refused, so key "2" stays empty rather than falling back to the
  // default.
  EXPECT_EQ(ini.ReadString("FileOpen", "2", "?"), "");
}
