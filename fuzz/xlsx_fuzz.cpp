// The .xlsx reader (a zip package of XML parts) of the import.
#include "data/spreadsheet_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pelvanor::data::TextTable kept = {{"kept"}};
  pelvanor::data::ImportRows rows(kept);
  std::string error;
  const bool read = pelvanor::data::ReadXlsxTable(std::string(reinterpret_cast<const char*>(data), size), rows, error);
  // A refused file leaves the table alone and says why.
  if (!read && (rows.Table() != kept || error.empty())) std::abort();
  return 0;
}
