#pragma once
// The most-recent-first list of opened project files, kept in the program settings file.

#include <string>
#include <vector>

class IniFile;

// RecentFiles keeps up to Numbers() full paths under the keys "1" (newest) to "<Numbers>" of the
// section "FileOpen" followed by a suffix ("" for the main window's list, "2", "3", ... for further
// lists). An empty value means no entry. Every change is written to the file at once. The IniFile
// must outlive this object. GUI thread only.
class RecentFiles {
public:
  // Makes sure keys "1" to numbers exist (an existing key keeps its value).
  RecentFiles(IniFile& ini, std::string sectionSuffix, int numbers);

  std::string Section() const { return "FileOpen" + suffix_; }
  int Numbers() const { return numbers_; }

  // Changes the list length: new keys are written empty, keys beyond the new length are deleted.
  void SetNumbers(int numbers);

  // Puts path at the top and moves the others down one key, the last one dropping out. Nothing
  // happens when no file exists at path, when the path cannot be stored as it is (a line break, a
  // blank at either end), or when the path is already listed (it keeps its place;
  // paths compare exactly).
  void AddFile(const std::string& path);

  // The listed paths whose files exist, newest first: the entries a menu shows.
  std::vector<std::string> ExistingEntries() const;

private:
  std::string Key(int k) const { return std::to_string(k); }

  IniFile& ini_;
  std::string suffix_;
  int numbers_;
};

// True when path names an existing file that is not a folder.
bool IsExistingFile(const std::string& path);
