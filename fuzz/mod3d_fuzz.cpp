// The ".mod3d" model file, imported as a new mesh and model into a fresh program.
#include "fuzz/fuzz_input.h"
#include "model/mod3d_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.mod3d", data, size);
  pelvanor::model::ModelState state;
  pelvanor::mesh::MeshState mesh;
  pelvanor::mesh::MeshOptions options;
  pelvanor::model::ModelViews views;
  std::string error;
  pelvanor::model::ImportMod3d(state, mesh, options, {}, views, file, error);
  pelvanor::aroffloat3dM points;
  pelvanor::model::ImportMod3dIntoMesh(state, file, points, 0, [](const std::string&) { return true; }, error);
  return 0;
}
