// The .xls reader (BIFF through libfreexl) of the import.
// The reader runs libfreexl in a forked child: a file that makes the library fail ends the child,
// and the reader answers "not readable".
#include <cstdlib>

#include "data/spreadsheet_reader.h"
#include "fuzz/forked_children.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pelvanor::fuzz::KeepForkedChildrenQuiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pelvanor::data::TextTable kept = {{"kept"}};
  pelvanor::data::ImportRows rows(kept);
  std::string error;
  const bool read = pelvanor::data::ReadXlsTable(pelvanor::fuzz::InputFile("input.xls", data, size), rows, error);
  if (!read && (rows.Table() != kept || error.empty())) std::abort();
  return 0;
}
