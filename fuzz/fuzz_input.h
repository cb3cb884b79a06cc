#pragma once
// Helpers of the fuzz targets: the input as double records, or as a file for readers that take a
// file name.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace pelvanor::fuzz {

// The input's whole 8-byte records (a trailing partial record is dropped).
inline std::vector<double> Records(const std::uint8_t* data, std::size_t size) {
  std::vector<double> records(size / sizeof(double));
  if (!records.empty()) std::memcpy(records.data(), data, records.size() * sizeof(double));
  return records;
}

// Writes the input to name in the working folder (scripts/fuzz.sh runs each target in a folder of
// its own) and returns the name.
inline std::string InputFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return name;
}

}  // namespace pelvanor::fuzz
