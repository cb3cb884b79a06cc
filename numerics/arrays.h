#pragma once
// The program's dynamic array family. Every type is a std::vector with value semantics:
// assignment copies. Code that relies on two names sharing one array shares it explicitly
// (a reference or a pointer). A 2D array is a vector of rows that may differ in length;
// a 3D array is a vector of 2D arrays. Matrices are indexed [row][column]; node grids and
// model arrays [x index][y index][depth index].

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/missing_value.h"

namespace pelvanor {

// A complex number and the program's 2D point: x in re, y in im.
struct complexM {
  double re = 0.0;
  double im = 0.0;
  friend bool operator==(const complexM&, const complexM&) = default;
};

// A mesh node: position (x east, y north, z depth positive downwards, metres), a value and
// an integer tag. The double-record files store the tag as a fifth double.
struct float3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double value = 0.0;
  int32_t tag = 0;
  friend bool operator==(const float3d&, const float3d&) = default;
};

using arofdoubleM = std::vector<double>;
using ararofdoubleM = std::vector<arofdoubleM>;
using arararofdoubleM = std::vector<ararofdoubleM>;
using arofsingleM = std::vector<float>;
using arofintM = std::vector<int32_t>;
using ararofintM = std::vector<arofintM>;
using arararofintM = std::vector<ararofintM>;
using arofboolM = std::vector<bool>;
using ararofboolM = std::vector<arofboolM>;
using arararofboolM = std::vector<ararofboolM>;
using arofstrM = std::vector<std::string>;
using arofcomplexM = std::vector<complexM>;
using ararofcomplexM = std::vector<arofcomplexM>;
using arararofcomplexM = std::vector<ararofcomplexM>;
using aroffloat3dM = std::vector<float3d>;
using araroffloat3dM = std::vector<aroffloat3dM>;
using arararoffloat3dM = std::vector<araroffloat3dM>;

}  // namespace pelvanor
