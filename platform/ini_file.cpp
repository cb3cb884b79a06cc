/*
 * Implements IniFile over the whole file as a list of lines, reading the file afresh on every call
 * through one size and line bound. A section is found by case-insensitive header name and runs to
 * the next header line. Inside it, the first key line with a matching name is used. Each write
 * describes its edit as a LineChange, which SaveLines splices in while rebuilding the text before
 * replacing the file atomically. The public write and delete methods wrap private ones that always
 * produce a reason, and that reason is passed out only when the caller gives an error string.
 */
#include "platform/ini_file.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "numerics/file_replace.h"

#include "numerics/text_lines.h"

namespace {

// Folds only ASCII A to Z. Other bytes, including non-ASCII ones, must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  // An all-blank line gives an empty view.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  std::string_view t = Trim(line);
  // "[" alone is rejected and "[]" gives an empty name. Text after the first ']' is ignored, so
  // "[a] ;x" names section "a".
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // For "[ab]", close is 3 and substr(1, 2) yields "ab".
  return Trim(t.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a "key=value" line, or nothing for other lines.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  std::string_view t = Trim(line);
  // Comment lines starting with ';' or '#' and header lines are never key lines. "a=b=c" splits at
  // the first '=', giving key "a" and value "b=c".
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Index range [first, last) of the lines belonging to a section (after its header line).
struct SectionRange {
  // Index of the header line. first is header plus one, and last is the next header or the end of
  // the lines.
  size_t header;
  size_t first;
  size_t last;
};

// Only the first header with the name counts, so a later duplicate section is never read or
// written. Example: for ["[A]", "x=1", "", "[B]"] and "a", the result is {0, 1, 3}.
std::optional<SectionRange> FindSection(const pelvanor::TextLines& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(lines[i]);
    if (!name || !EqualNoCase(*name, section)) continue;
    size_t j = i + 1;
    while (j < lines.size() && !SectionName(lines[j])) ++j;
    return SectionRange{i, i + 1, j};
  }
  return std::nullopt;
}

// Returns the first match, so a repeated key is read, replaced and deleted only at its first line.
std::optional<size_t> FindKey(const pelvanor::TextLines& lines, const SectionRange& range, std::string_view key) {
  for (size_t i = range.first; i < range.last; ++i) {
    auto kv = ParseKeyLine(lines[i]);
    if (kv && EqualNoCase(kv->key, key)) return i;
  }
  return std::nullopt;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Returns done; a refusal's reason goes to error when the caller asked for one.
bool Reported(bool done, std::string& why, std::string* error) {
  // error may be null. why is then dropped.
  if (!done && error) *error = std::move(why);
  return done;
}

bool ValidName(std::string_view s) {
  // A name made only of blanks is refused. Names are checked as given but written trimmed.
  return !Trim(s).empty() && !HasLineBreak(s) && s.find_first_of("=[]") == std::string_view::npos;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

bool IniFile::ReadLines(pelvanor::TextLines& lines, std::string& error) const {
  return pelvanor::ReadTextLines(path_, lines, error, pelvanor::kSmallTextBound, pelvanor::kMaxSmallTextLines);
}

pelvanor::TextLines IniFile::LoadLines() const {
  pelvanor::TextLines lines;
  std::string error;
  // The read error is dropped, and ReadError is how a caller learns it.
  ReadLines(lines, error);
  return lines;
}

bool IniFile::LoadLinesToChange(pelvanor::TextLines& lines, std::string& error) const {
  std::error_code absent;
  // An absent file, known because exists failed without an error code, starts with no lines, so
  // the first write creates it. An error from exists falls through to ReadLines, which reports it.
  if (!std::filesystem::exists(path_, absent) && !absent) return true;
  return ReadLines(lines, error);
}

std::string IniFile::ReadError() const {
  std::string error;
  pelvanor::TextLines lines;
  return LoadLinesToChange(lines, error) ? std::string() : error;
}

bool IniFile::SaveLines(const pelvanor::TextLines& lines, const LineChange& change, std::string& error) const {
  std::string text;
  const auto add = [&text](std::string_view line) { text.append(line).push_back('\n'); };
  for (size_t i = 0; i < change.at; ++i) add(lines[i]);
  for (const std::string& line : change.insert) add(line);
  for (size_t i = change.at + change.remove; i < lines.size(); ++i) add(lines[i]);
  return pelvanor::WriteFileAtomically(path_, text, error);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  auto lines = LoadLines();
  auto range = FindSection(lines, section);
  if (!range) return std::string(def);
  auto at = FindKey(lines, *range, key);
  if (!at) return std::string(def);
  // FindKey matched this line through ParseKeyLine, so the optional holds a value.
  return std::string(ParseKeyLine(lines[*at])->value);
}

long IniFile::ReadInteger(std::string_view section, std::string_view key, long def) const {
  std::string text = ReadString(section, key, "");
  long value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a leading '-' but no '+' or blanks, and the whole text must be consumed.
  // "12x" or "" gives def.
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end) return def;
  return value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // def is passed on as 1 or 0, so an absent key or a non-number like "yes" yields def, and "2"
  // reads as true.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  auto lines = LoadLines();
  auto range = FindSection(lines, section);
  return range && FindKey(lines, *range, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  auto lines = LoadLines();
  auto range = FindSection(lines, section);
  if (!range) return keys;
  for (size_t i = range->first; i < range->last; ++i)
    if (auto kv = ParseKeyLine(lines[i])) keys.emplace_back(kv->key);
  return keys;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value, std::string* error) {
  std::string why;
  return Reported(Write(section, key, value, why), why, error);
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value, std::string& error) {
  // A value may hold '=', '[' or ']'. Only line breaks in it would split the line.
  if (!ValidName(section) || !ValidName(key) || HasLineBreak(value)) {
    error = "Cannot write " + path_ + ": a setting's name or value holds a line break, or a name holds \"=\", \"[\" or \"]\"";
    return false;
  }
  pelvanor::TextLines lines;
  if (!LoadLinesToChange(lines, error)) return false;
  // The key is trimmed but the value is stored as given. Reads trim it, so blanks around it do not
  // survive a round trip.
  std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  auto range = FindSection(lines, section);
  if (!range) {
    LineChange append{lines.size(), 0, {}};
    // A new section is appended after a blank line unless the file already ends with one.
    if (!lines.empty() && !Trim(lines.back()).empty()) append.insert.emplace_back();
    append.insert.push_back("[" + std::string(Trim(section)) + "]");
    append.insert.push_back(std::move(entry));
    return SaveLines(lines, append, error);
  }
  if (auto at = FindKey(lines, *range, key))  // the key keeps its spelling as it stands in the file
    return SaveLines(lines, {*at, 1, {std::string(ParseKeyLine(lines[*at])->key) + "=" + std::string(value)}}, error);
  size_t insert = range->last;
  while (insert > range->first && Trim(lines[insert - 1]).empty()) --insert;
  return SaveLines(lines, {insert, 0, {std::move(entry)}}, error);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, long value, std::string* error) {
  return WriteString(section, key, std::to_string(value), error);
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value, std::string* error) {
  return WriteString(section, key, value ? "1" : "0", error);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key, std::string* error) {
  std::string why;
  return Reported(Delete(section, key, why), why, error);
}

bool IniFile::Delete(std::string_view section, std::string_view key, std::string& error) {
  pelvanor::TextLines lines;
  if (!LoadLinesToChange(lines, error)) return false;
  auto range = FindSection(lines, section);
  // An absent section or key needs no write and counts as success.
  if (!range) return true;
  auto at = FindKey(lines, *range, key);
  return !at || SaveLines(lines, {*at, 1, {}}, error);
}
