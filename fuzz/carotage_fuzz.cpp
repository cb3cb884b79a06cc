// The ".crt" borehole-log file, read in both forms into a list that already holds a log: a refused
// file must leave the list as it was.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "survey/carotage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.crt", data, size);
  pelvanor::survey::arcar before(1);
  before[0].Name = "kept";
  before[0].Samples = {{0, 1.5}, {10, 2.5}};
  for (bool listForm : {true, false}) {
    pelvanor::survey::arcar list = before;
    std::string error;
    if (!pelvanor::survey::LoadCarotageFile(file, list, listForm, error) && list != before) std::abort();
  }
  return 0;
}
