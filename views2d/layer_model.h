#pragma once
// The layered model a section can show instead of cells: layers between boundary polylines, each
// with values spaced evenly along x. Filled by the reader of layered-model files.

#include <array>
#include <cstdint>
#include <vector>

#include "numerics/arrays.h"

namespace pelvanor::views2d {

struct layer {
  int32_t Number = 0;                   // value count as the file gives it
  std::array<arofdoubleM, 6> Values;    // per parameter slot; slot 0 is the one shown, evenly along x
  std::array<arofboolM, 6> Fixed;       // per value: fixed (its label is drawn on red)
  std::array<uint8_t, 96> Reserved{};   // carried unchanged
  arofcomplexM Boundary;                // top boundary (x, z), x ascending; layer 0's top is the surface
  arofboolM BoundaryFlags;
  int32_t Tag1 = 0, Tag2 = 0;           // carried unchanged
  std::array<uint8_t, 16> Reserved2{};  // carried unchanged
};
using alayers = std::vector<layer>;

// dst := a deep copy of src (every array copied).
void CopyLayers(const alayers& src, alayers& dst);

// The least and greatest of every layer's value slot 0; false when no layer holds a value.
bool LayerValueRange(const alayers& layers, complexM& range);

}  // namespace pelvanor::views2d
