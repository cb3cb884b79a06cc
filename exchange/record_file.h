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
  // Reads the next records.size() records into records; false with error set when they cannot all
  // be read.
  bool Read(std::span<double> records, std::string& error);
  // The next block of at most kBlockRecords records, for a DoubleRecordReader.
  bool Next(std::span<const double>& block, std::string& error) override;
  std::uint64_t MostLeft() const override { return records_ - read_; }
  bool BacksCounts() const override { return true; }

 private:
  static constexpr std::size_t kBlockRecords = 1 << 16;

  std::filesystem::path path_;
  int fd_ = -1;
  std::size_t records_ = 0, read_ = 0;
  std::vector<double> block_;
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
