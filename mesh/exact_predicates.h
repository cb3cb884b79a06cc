#pragma once
// Exact orientation and in-circle decisions on double coordinates. Each test first evaluates its
// determinant in double precision with a forward error bound; only when the bound cannot settle
// the sign is the determinant recomputed exactly with floating-point expansions (sums of
// non-overlapping doubles), so the answer is always the sign of the exact determinant.
// Thread-safe; coordinates must be finite and far from overflow (|x| below 1e100).

namespace pelvanor::mesh {

struct PlanXY {
  double x = 0;
  double y = 0;
};

// Sign of the orientation of a, b, c: +1 counter-clockwise (c left of the line a -> b, x east,
// y north), -1 clockwise, 0 collinear.
int Orientation(PlanXY a, PlanXY b, PlanXY c);

// For a, b, c counter-clockwise: +1 when d lies strictly inside their circumcircle, -1 strictly
// outside, 0 on it. (For a clockwise triple the sign is reversed.)
int InCircle(PlanXY a, PlanXY b, PlanXY c, PlanXY d);

// InCircle with co-circular ties broken by one fixed symbolic perturbation, so that every call on
// the same four distinct points agrees: each point's lifted height x² + y² is raised by an
// infinitesimal that grows with the point's rank in one fixed order of positions (a scrambled key
// of the coordinates, then x, then y). Never returns 0 for four distinct points with a, b, c
// counter-clockwise.
int InCirclePerturbed(PlanXY a, PlanXY b, PlanXY c, PlanXY d);

}  // namespace pelvanor::mesh
