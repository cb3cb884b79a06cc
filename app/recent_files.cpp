/*
 * Keeps a numbered list of recent paths as keys 1 to numbers_ of one settings-file section, key 1
 * the newest. Every key is created, possibly empty, on construction, so reads and shifts always
 * find all slots.
 */
#include "app/recent_files.h"

#include "platform/ini_file.h"

#include <filesystem>

bool IsExistingFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

RecentFiles::RecentFiles(IniFile& ini, std::string sectionSuffix, int numbers)
    : ini_(ini), suffix_(std::move(sectionSuffix)), numbers_(numbers) {
  for (int k = 1; k <= numbers_; ++k)
    if (!ini_.ValueExists(Section(), Key(k))) ini_.WriteString(Section(), Key(k), "");
}

void RecentFiles::SetNumbers(int numbers) {
  if (numbers == numbers_) return;
  for (int k = numbers_ + 1; k <= numbers; ++k) ini_.WriteString(Section(), Key(k), "");
  // Shrinking deletes the keys above the new count, and their paths are lost; growing adds empty
  // keys at the end.
  for (int k = numbers + 1; k <= numbers_; ++k) ini_.DeleteKey(Section(), Key(k));
  numbers_ = numbers;
}

void RecentFiles::AddFile(const std::string& path) {
  // A path the settings file cannot hold as it is (line breaks, blanks at either end) is not listed.
  bool storable = path.find_first_of("\r\n") == std::string::npos && path.front() != ' ' && path.back() != ' ';
  if (!IsExistingFile(path) || !storable) return;
  // A path already listed keeps its place instead of moving to the top.
  for (int k = 1; k <= numbers_; ++k)
    if (ini_.ReadString(Section(), Key(k), "") == path) return;
  // Shifting from the bottom up copies each slot from its upper neighbour before that neighbour is
  // overwritten; with 4 slots the entry in slot 4 drops off.
  for (int k = numbers_; k >= 2; --k) ini_.WriteString(Section(), Key(k), ini_.ReadString(Section(), Key(k - 1), ""));
  ini_.WriteString(Section(), Key(1), path);
}

std::vector<std::string> RecentFiles::ExistingEntries() const {
  std::vector<std::string> entries;
  for (int k = 1; k <= numbers_; ++k) {
    std::string path = ini_.ReadString(Section(), Key(k), "");
    // Entries whose files have gone are skipped here but stay in the settings file.
    if (IsExistingFile(path)) entries.push_back(path);
  }
  return entries;
}
