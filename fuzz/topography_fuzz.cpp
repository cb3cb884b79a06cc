// The topography point file, read and then checked with every flagged height fixed, as the mesh
// window does after reading it.
#include "fuzz/fuzz_input.h"
#include "mesh/topography_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.dat", data, size);
  pelvanor::mesh::MeshState state;
  std::string error;
  if (pelvanor::mesh::ReadTopography(state, file, error))
    pelvanor::mesh::CheckTopography(state, [](const std::string&) { return true; });
  return 0;
}
