// The .xlsx reader (a zip package of XML parts) of the import.
#include "data/spreadsheet_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::data::TextTable table = {{"kept"}};
  std::string error;
  const bool read = pelvanor::data::ReadXlsxTable(std::string(reinterpret_cast<const char*>(data), size), table, error);
  // A refused file leaves the table alone and says why.
  if (!read && (table != pelvanor::data::TextTable{{"kept"}} || error.empty())) std::abort();
  return 0;
}
