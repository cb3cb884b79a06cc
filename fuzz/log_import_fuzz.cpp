// Logging-curve files of the borehole editor: the LAS table with every column given a role, and the
// text table. Curves hold only pairs whose value is neither -9999 nor the null value, with depths
// of at least 0; a text table gives no rows or at least 4.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "survey/log_import.h"

namespace {

void CheckLasTable(const std::string& file) {
  using namespace pelvanor::survey;
  const double nullValue = ReadLasNullValue(file);
  LasTable table;
  std::string error;
  if (!table.Load(file, error)) {
    if (table.RowCount() != 2) std::abort();
    return;
  }
  for (int c = 1; c < table.ColumnCount(); ++c) {
    const int role = c == 1 ? LasDepthRole : 1 + (c - 2) % 3;
    table.SetCell(c, 0, LasRoleNames()[static_cast<std::size_t>(role)]);
    table.SetCell(c, 1, LasUnitNames(role)[static_cast<std::size_t>(c % 2)]);
  }
  for (const auto& curve : table.ParseCurves(table.RowCount() - 1, nullValue).Curves)
    for (const auto& pair : curve)
      if (!(pair.re >= 0) || pair.im == -9999.0 || std::fabs(pair.im - nullValue) <= 0.01) std::abort();
}

void CheckTextTable(const std::string& file) {
  pelvanor::arofcomplexM rows;
  std::string error;
  if (pelvanor::survey::ReadDepthValueRows(file, rows, error) && !rows.empty() && rows.size() < 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.las", data, size);
  CheckLasTable(file);
  CheckTextTable(file);
  return 0;
}
