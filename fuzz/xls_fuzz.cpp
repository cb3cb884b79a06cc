// The .xls reader (BIFF through libfreexl) of the import.
#include "data/spreadsheet_reader.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::data::TextTable table = {{"kept"}};
  std::string error;
  const bool read = pelvanor::data::ReadXlsTable(pelvanor::fuzz::InputFile("input.xls", data, size), table, error);
  if (!read && (table != pelvanor::data::TextTable{{"kept"}} || error.empty())) std::abort();
  return 0;
}
