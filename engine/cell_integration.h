#pragma once
// Cell integration: the sensitivity of one mesh cell at every data point.
//
// A cell is a hexahedron with vertical edges whose top and bottom follow the node depths. Far
// interior cells are integrated by a product quadrature of the point kernel over base nodes
// mapped trilinearly into the cell, the number of nodes per axis chosen adaptively from the
// nested rules (1, 2, 3, 5 nodes); near cells and the cells of the padding ring and the bottom
// layer use the closed-form prism values, with central differences (+-0.1 m) for the derivative
// tags. Conventions and units as in point_kernel.h and prism_formulas.h.
//
// The quadrature runs over lanes of points that share the cell's nearest top corner and the tag,
// so the kernel loops vectorise; the result of each point is the same as integrating it alone.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/field_direction.h"
#include "engine/forward_points.h"
#include "engine/prism_formulas.h"
#include "engine/quadrature_tables.h"

namespace engine {

// Position of one cell corner: corner k = 4 A + 2 B + C is mesh node (ix + A, iy + B, iz + C).
struct CellCorner {
  double x = 0, y = 0, z = 0;
};
using CellCorners = std::array<CellCorner, 8>;

// `CellWork`: the current cell of one worker.
struct CellWork {
  int ix = 0, iy = 0, iz = 0;
  bool Interior = false;  // not in the padding ring nor the bottom layer
  double CellCentreX = 0, CellCentreY = 0;  // mean of the four top corners
  double CellCentreZ = 0;                   // mean depth of the eight corners
  double CellDiagonal = 0;                  // corner 0 to corner 7
  double CellMeasure = 0;  // gravity: top area; magnetic: top area x mean edge height
  aszn CellPolygon{};      // counter-clockwise, with one flat top and bottom (see prism_formulas.h)
  std::array<double, 4> TopCornerX{}, TopCornerY{};  // top corner q = 2 A + B
  // `CellNodes`: the base-node lattice mapped into the cell (valid after PrepareCellQuadrature).
  std::array<double, kBaseNodes> NodeX{}, NodeY{}, NodeZ{};
};

// `PrepareCell`: centre, diagonal, prism polygon, corners and measure of the cell; returns the
// measure. The top area is the sum of the two triangles split along the corner 0 - corner 6
// diagonal, each by Heron's formula.
double PrepareCell(CellWork& work, int ix, int iy, int iz, bool interior, bool isGravity,
                   const CellCorners& corners);

// `PrepareCellQuadrature`: maps the base-node lattice into the cell (interior cells only).
void PrepareCellQuadrature(CellWork& work, const QuadratureTables& tables, const CellCorners& corners);

// Route of one point, recorded on request for inspection: kRouteNone (tag without sensitivity),
// kRoutePrism, or 100 ox + 10 oy + oz for the quadrature orders.
inline constexpr int kRouteNone = -1;
inline constexpr int kRoutePrism = 0;

// `AddCellSensitivity` for every point: the per-worker integrator with its scratch space.
// Not thread safe: one per worker. The tables and field vectors are borrowed and must outlive it.
class CellIntegrator {
 public:
  CellIntegrator(const QuadratureTables& tables, const FieldVectors& field);

  // Writes the cell's entry of every point into row (one float per point). depths is PointDepth
  // or UpperPointDepth. subtract = false stores the value; subtract = true stores row[p] - value
  // (the upper sensor of gradient data), the subtraction done in double. When routes is not
  // null it receives the route of every point.
  void AddCellSensitivities(const CellWork& work, const ForwardPoints& points,
                            const std::vector<double>& depths, bool subtract, float* row,
                            std::vector<int>* routes = nullptr);

  static constexpr int kLanes = 64;

  struct LaneBucket {
    int count = 0;
    alignas(64) std::array<double, kLanes> X{}, Y{}, Z{};
    std::array<int, kLanes> index{};
  };
  struct LaneOutcome {
    alignas(64) std::array<double, kLanes> value{};
    std::array<int, kLanes> route{};  // kRoutePrism or the orders code
  };

 private:
  // Prism-route values of the bucket's points for one tag into prismValues_.
  void PrismRouteValues(const CellWork& work, int tag, const LaneBucket& bucket);
  void AddPrismPoint(const CellWork& work, int tag, int p, double x, double y, double z, bool subtract, float* row);
  void FlushPrismBucket(const CellWork& work, int tag, bool subtract, float* row);
  void FlushQuadratureBucket(const CellWork& work, int corner, int tag, bool subtract, float* row,
                             std::vector<int>* routes);

  const QuadratureTables& tables_;
  FieldVectors field_;
  std::vector<LaneBucket> buckets_;  // quadrature: one per top corner and tag; then prism: one per tag
  std::vector<double> nodeValues_;   // kernel values, kBaseNodes x kLanes
  LaneOutcome outcome_;
  alignas(64) std::array<double, kLanes> shifted_{}, plus_{}, minus_{}, prismValues_{};
};

}  // namespace engine
