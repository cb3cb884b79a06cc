#pragma once
// The point arrays of one sensitivity-matrix build, one entry per point in point order.

#include <vector>

namespace engine {

struct ForwardPoints {
  std::vector<double> PointX, PointY;   // metres, after the mesh origin shift
  std::vector<double> PointDepth;       // single sensor, or the lower sensor of gradient data
  std::vector<double> UpperPointDepth;  // the upper sensor of gradient data; empty otherwise
  std::vector<int> PointTag;            // the quantity of each point (point_kernel.h)
};

}  // namespace engine
