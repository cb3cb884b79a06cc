#pragma once
// Whole-file input and output of double-record files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace exchange {

// Reads every record of the file at path into records. Fails (false, error set, records unchanged)
// when the file cannot be opened or read, its size is not a multiple of 8 bytes, or it is larger
// than maxBytes (checked before anything is read or allocated).
bool ReadRecordFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<double>& records,
                    std::string& error);

// Creates the file at path (replacing any file or link of that name; a link is removed, never
// followed) and writes the records. On failure returns false with error set and removes the
// partial file. Writing to a temporary name and renaming it is the caller's step.
bool WriteRecordFile(const std::filesystem::path& path, std::span<const double> records, std::string& error);

}  // namespace exchange
