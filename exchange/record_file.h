#pragma once
// Input and output of double-record files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "exchange/double_record.h"

namespace exchange {

// A record file open for reading from its start, a block of records at a time.
class RecordFile : public RecordSource {
 public:
  RecordFile() = default;
  ~RecordFile() override;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file at path. Fails (false, error set) when it cannot be opened, is not a regular
  // file, is larger than maxBytes or its size is not a multiple of 8 bytes; nothing is read.
  bool Open(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& error);
  // The records the file holds.
  std::size_t Records() const { return records_; }
  bool Read(std::span<double> records, std::string& error) override;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::size_t records_ = 0;
};

// Reads every record of the file at path into records. Fails (false, error set, records unchanged)
// as RecordFile::Open, or when the file cannot be read.
bool ReadRecordFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<double>& records,
                    std::string& error);

// Creates the file at path (replacing any file or link of that name; a link is removed, never
// followed) and writes the records. On failure returns false with error set and removes the
// partial file. Writing to a temporary name and renaming it is the caller's step.
bool WriteRecordFile(const std::filesystem::path& path, std::span<const double> records, std::string& error);

}  // namespace exchange
