// The ".mod2d" section file, placed along its own line into an empty model.
#include "fuzz/fuzz_input.h"
#include "model/mod2d_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.mod2d", data, size);
  pelvanor::model::ModelState state;
  pelvanor::aroffloat3dM points;
  std::string error;
  pelvanor::model::ImportMod2d(state, {}, file, points, 0, nullptr, error);
  return 0;
}
