#pragma once
// A small section grid for the tests: nc x nr cells of 10 x 5 units, optionally on a sloping
// surface (z of node (c, r) = r * 5 + c * slope).

#include "views2d/section_model.h"

namespace pelvanor::views2d::testing {

inline ararofcomplexM Grid(int nc, int nr, double slope = 0) {
  ararofcomplexM nodes(nc + 1, arofcomplexM(nr + 1));
  for (int c = 0; c <= nc; ++c)
    for (int r = 0; r <= nr; ++r) nodes[c][r] = {10.0 * c, 5.0 * r + slope * c};
  return nodes;
}

// A section of nc x nr cells, every value v.
inline void Fill(SectionModel& s, int nc, int nr, double v) {
  s.SetMesh(Grid(nc, nr), true);
  s.SetLayer0(ararofdoubleM(nc, arofdoubleM(nr, v)));
}

}  // namespace pelvanor::views2d::testing
