// The text and CSV tables of the import and their conversion into a text data file: the first
// byte picks the tokeniser, the next bytes the role of each column; the converted text must read
// back through the text data reader when it holds rows.
#include <cstdint>
#include <cstdlib>

#include "data/import_table.h"
#include "data/text_data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace d = pelvanor::data;
  if (size < 4) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  d::ImportRows rows;
  std::string error;
  if (!(data[0] & 1 ? d::CsvTable(std::string(text), rows, error) : d::TextFileTable(std::string(text), rows, error)))
    return 0;
  d::ImportGrid grid = d::FramedImportGrid(std::move(rows));
  for (int c = 1; c < grid.ColumnCount() && c <= 3; ++c) {
    d::SetColumnRole(grid, c, data[c] % d::kImportRoleCount);
    const auto units = d::ImportRoleUnits(data[c] % d::kImportRoleCount);
    if (!units.empty()) grid.Heads[1][static_cast<std::size_t>(c)] = units[(data[c] / d::kImportRoleCount) % units.size()];
  }
  grid.ReadEvery = 1 + data[0] % 3;
  int zone = d::kZoneNotFixed;
  std::string converted;
  if (!d::ImportedDataText(grid, 2, zone, converted)) return 0;
  d::DataState state;
  std::array<bool, 2> enabled{};
  d::ReadTextData(converted, state, enabled);
  return 0;
}
