// The XYZ grey map behind the pseudo-sections: points of three numbers, repeated positions
// dropped.
#include <cstdlib>
#include <set>

#include "fuzz/fuzz_input.h"
#include "views2d/xyz_points.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::views2d::ar3d points;
  std::string error;
  if (!pelvanor::views2d::ReadXyzPoints(pelvanor::fuzz::InputFile("input.xyz", data, size), points, error)) return 0;
  std::set<std::pair<double, double>> seen;
  for (const auto& p : points)
    if (!seen.insert({p.x, p.y}).second && p.x == p.x && p.y == p.y) std::abort();
  return 0;
}
