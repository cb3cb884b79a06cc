// The contour level files (".lvl" and ".clr" text) read into a table with levels: a refused text
// must leave the table as it was.
#include <cstdlib>

#include "views2d/level_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool colourTable : {false, true}) {
    pelvanor::views2d::structlev table;
    table.Levels = {1, 2};
    table.LevelCount = 2;
    if (!pelvanor::views2d::ReadLevelText(text, colourTable, 1.0, table) &&
        (table.Levels != pelvanor::arofdoubleM{1, 2} || table.LevelCount != 2))
      std::abort();
  }
  return 0;
}
