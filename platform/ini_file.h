#pragma once
// Program settings file in INI form: "[section]" lines and "key=value" lines.

#include <string>
#include <string_view>
#include <vector>

#include "numerics/text_lines.h"

// IniFile reads and writes one INI file by name. Section and key names compare case-insensitively
// (ASCII). Every read looks at the file as it is on disk and every write goes to disk at once
// (write-through), so several IniFile objects on one file see each other's changes. Booleans are
// written as "1"/"0" and read as integers (non-zero = true). Writes follow the rules of
// WriteFileAtomically, so a failed write leaves the file as it was and a read-only file is not
// written. Lines the class does not understand (comments, blank lines) are kept. Not thread safe; use from one thread.
class IniFile {
public:
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  // The value of key in section, blanks around it removed; def when the key is absent or the file
  // cannot be read.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // The value as a whole number; def when absent or not a whole number.
  long ReadInteger(std::string_view section, std::string_view key, long def) const;
  // The value as a Boolean (a whole number, non-zero = true); def when absent or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of a section in file order (empty when the section is absent).
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Why the file cannot be read (naming it; a folder, a FIFO, a file beyond the size or line
  // bound, an I/O error): every read then gives its default and every write is refused. Empty
  // when the file reads or is absent (a first start).
  std::string ReadError() const;

  // Writes key=value into section, creating both when needed. Returns false, leaving the file
  // unchanged, when the file cannot be read or written or when a name or the value holds a line
  // break (or a name holds "=", "[" or "]"), which would break the file's layout; error, when
  // given, then says why, naming the file.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value, std::string* error = nullptr);
  bool WriteInteger(std::string_view section, std::string_view key, long value, std::string* error = nullptr);
  bool WriteBool(std::string_view section, std::string_view key, bool value, std::string* error = nullptr);
  // Removes a key; true when the file is unchanged or was written, false (error as above) when it
  // cannot be read or written.
  bool DeleteKey(std::string_view section, std::string_view key, std::string* error = nullptr);

private:
  // A write's change to the lines: remove lines from at, insert these in their place.
  struct LineChange {
    size_t at;
    size_t remove;
    std::vector<std::string> insert;
  };

  // Every read, write and ReadError reads the file through this one bound.
  bool ReadLines(pelvanor::TextLines& lines, std::string& error) const;
  pelvanor::TextLines LoadLines() const;
  // The lines a write changes: none for an absent file; false when the file is there but cannot be
  // read, so that a write never replaces settings it could not see.
  bool LoadLinesToChange(pelvanor::TextLines& lines, std::string& error) const;
  bool SaveLines(const pelvanor::TextLines& lines, const LineChange& change, std::string& error) const;
  bool Write(std::string_view section, std::string_view key, std::string_view value, std::string& error);
  bool Delete(std::string_view section, std::string_view key, std::string& error);

  std::string path_;
};
