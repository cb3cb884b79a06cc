// The ".mod1d" layered-model file, read into a list that already holds a log (the last offered
// parameter chosen): a refused file must leave the list as it was.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "survey/layered_model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.mod1d", data, size);
  pelvanor::survey::arcar before(1);
  before[0].Name = "kept";
  before[0].Samples = {{0, 1.5}, {10, 2.5}};
  pelvanor::survey::arcar list = before;
  const auto chooseLast = [](const pelvanor::arofstrM& names) { return static_cast<int>(names.size()) - 1; };
  std::string error;
  if (!pelvanor::survey::ReadLayeredModelFile(file, list, chooseLast, error) && list != before) std::abort();
  return 0;
}
