// The layered ".lay" file and the XYZV point table. A read model keeps every layer's flags as long
// as its values and boundary; XYZV points carry no tag.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "view3d/imported_model_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = pelvanor::fuzz::InputFile("input.lay", data, size);
  pelvanor::LayModel model;
  std::string error;
  if (pelvanor::ReadLayFile(file, model, error)) {
    for (const auto& layer : model.Layers) {
      if (layer.BoundaryFlags.size() != layer.Boundary.size()) std::abort();
      for (std::size_t k = 0; k < layer.Values.size(); ++k)
        if (layer.Fixed[k].size() != layer.Values[k].size()) std::abort();
    }
  }
  pelvanor::aroffloat3dM points;
  if (pelvanor::ReadXyzvPoints(file, points, error))
    for (const auto& p : points)
      if (p.tag != 0) std::abort();
  return 0;
}
