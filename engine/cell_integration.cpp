/*
 * Computes one cell's sensitivity at every data point and writes one float per point into a row.
 * PrepareCell fills CellWork with the centre, diagonal, prism polygon and measure, and
 * PrepareCellQuadrature maps the base nodes into the cell. AddCellSensitivities then puts each
 * point either into a quadrature bucket, keyed by its nearest top corner and its tag, or into a
 * prism bucket, keyed by its tag. BucketQuadrature picks a rule for each lane and axis; lanes it
 * rejects go on to the prism buckets, so those are flushed last. The buckets, the kernel cache and
 * the outcome are the integrator's scratch and are reused from call to call.
 */
#include "engine/cell_integration.h"

#include <algorithm>
#include <cmath>

#include "engine/hot_path.h"
#include "engine/point_kernel.h"

namespace engine {

namespace {

constexpr double kGravityConstant = 0.0066732;  // 6.6732e-11 in mGal, g/cm3 and metres
constexpr double kRouteRatio = 0.4;             // diagonal / distance up to which cells are far
constexpr double kOrderAgreement = 5e-4;        // relative change that accepts a rule
constexpr double kDifferenceStep = 0.1;         // metres, central differences of the prism route
constexpr int kLanes = CellIntegrator::kLanes;
// Buckets are indexed as corner * 8 + tag, so every tag must be below 8 and the loops over tags
// run from 0 to 7.
constexpr int kTagsPerCorner = 8;

using LaneArray = std::array<double, kLanes>;

double Distance(double ax, double ay, double az, double bx, double by, double bz) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
}

// Heron's formula. For a 3-4-5 triangle, s = 6 and 6 * 3 * 2 * 1 = 36, so the area is 6.
double TriangleArea(double x0, double y0, double x1, double y1, double x2, double y2) {
  const double a = std::hypot(x1 - x0, y1 - y0), b = std::hypot(x2 - x1, y2 - y1),
               c = std::hypot(x0 - x2, y0 - y2);
  const double s = (a + b + c) / 2;
  // |.| under the root: rounding can make the product of a degenerate triangle slightly negative.
  return std::sqrt(std::fabs(s * (s - a) * (s - b) * (s - c)));
}

// Quadrature of one lane bucket: points sharing the cell's nearest top corner and a tag.
// Kernel values are computed node by node for all lanes at once (the vectorised loops) and
// cached in values[local node][lane]; the order tests and sums then follow each lane's own rule.
class BucketQuadrature {
 public:
  // lanes_ rounds the count up to a multiple of 8: a count of 13 gives 20 & ~7 = 16, and a count
  // of 64 stays 64.
  BucketQuadrature(const QuadratureTables& t, const FieldVectors& f, const CellWork& w, int corner,
                   const CellIntegrator::LaneBucket& b, double* values)
      : t_(t), f_(f), w_(w), corner_(corner), b_(b), values_(values),
        lanes_((b.count + 7) & ~7) {}

  // Tests an order per lane on x and y, and on z for the magnetic field. The sums then visit the
  // nodes of the highest order any active lane needs. A lane's weights stay zero at positions
  // outside its own rule, so the extra nodes add nothing to lanes with lower orders.
  template <bool Gravity, int Tag>
  [[gnu::always_inline]] inline void Run(CellIntegrator::LaneOutcome& out) {
    done_.fill(false);
    std::array<int, kLanes> ox{}, oy{}, oz{};
    std::array<bool, kLanes> active;
    active.fill(true);
    TestAxis<Gravity, Tag>(0, active, ox);
    TestAxis<Gravity, Tag>(1, active, oy);
    // Gravity does not test z: each column is closed by its top (c = 0) and bottom (c = 4) nodes
    // with the vertical pair weights.
    if constexpr (Gravity) oz.fill(2);
    else TestAxis<Gravity, Tag>(2, active, oz);

    // Only active lanes count here, and each of them holds an order of 2 or more after the tests.
    // So maxX stays 0 only when every lane was rejected; the sums are then skipped and every route
    // is prism.
    int maxX = 0, maxY = 0, maxZ = 0;
    for (int l = 0; l < b_.count; ++l) {
      if (!active[l]) continue;
      maxX = std::max(maxX, ox[l]);
      maxY = std::max(maxY, oy[l]);
      maxZ = std::max(maxZ, oz[l]);
    }
    LaneArray sum{};
    if (maxX > 0) {
      // These arrays start at zero, and LaneWeights relies on that for the positions it does not
      // write.
      std::array<LaneArray, 5> wx{}, wy{}, wz{};
      LaneWeights(ox, active, wx);
      LaneWeights(oy, active, wy);
      const QuadratureRule& rx = t_.Rules[RuleSlotOfOrder(maxX)];
      const QuadratureRule& ry = t_.Rules[RuleSlotOfOrder(maxY)];
      if constexpr (Gravity) {
        const double vTop = t_.VerticalPairWeights[0], vBottom = t_.VerticalPairWeights[1];
        for (int i = 0; i < rx.Count; ++i)
          for (int j = 0; j < ry.Count; ++j) {
            const int a = rx.Positions[i], b = ry.Positions[j];
            const double* top = Node<Gravity, Tag>(a, b, 0);
            const double* bottom = Node<Gravity, Tag>(a, b, 4);
            // The loops run over lanes_, so padded lanes are computed too. Their weights are zero
            // because LaneWeights stops at count, and their sums are never read.
            for (int l = 0; l < lanes_; ++l) {
              const double wxy = wx[a][l] * wy[b][l];
              sum[l] += wxy * vTop * top[l] + wxy * vBottom * bottom[l];
            }
          }
      } else {
        LaneWeights(oz, active, wz);
        const QuadratureRule& rz = t_.Rules[RuleSlotOfOrder(maxZ)];
        for (int i = 0; i < rx.Count; ++i)
          for (int j = 0; j < ry.Count; ++j)
            for (int k = 0; k < rz.Count; ++k) {
              const int a = rx.Positions[i], b = ry.Positions[j], c = rz.Positions[k];
              const double* v = Node<Gravity, Tag>(a, b, c);
              for (int l = 0; l < lanes_; ++l) sum[l] += wx[a][l] * wy[b][l] * wz[c][l] * v[l];
            }
      }
    }
    // The magnetic measure already holds the mean edge height; for gravity the height comes from
    // the top and bottom pair, and only the constant is applied here.
    const double scale = w_.CellMeasure * (Gravity ? kGravityConstant : 1.0);
    for (int l = 0; l < b_.count; ++l) {
      out.value[l] = sum[l] * scale;
      // A lane with x order 3, y order 2 and z order 5 gets route 325; gravity lanes always end in
      // 2, for example 232. A rejected lane's sum is zero, and the caller sends it to the prism
      // route.
      out.route[l] = active[l] ? 100 * ox[l] + 10 * oy[l] + oz[l] : kRoutePrism;
    }
  }

 private:
  // Kernel values of all lanes at local node (a, b, c) seen from the corner.
  template <bool Gravity, int Tag>
  [[gnu::always_inline]] inline const double* Node(int a, int b, int c) {
    // The index runs over a 5 x 5 x 5 lattice of base positions: (2, 0, 4) gives 54.
    const int local = 25 * a + 5 * b + c;
    double* out = values_ + local * kLanes;
    // done_ is reset at the start of each Run, so a node is computed at most once per bucket. The
    // order tests and the sums share that value, and values_ left over from an earlier bucket is
    // never read.
    if (done_[local]) return out;
    done_[local] = true;
    // The table turns the corner-relative position into an index into the node coordinates filled
    // by PrepareCellQuadrature.
    const int n = t_.CornerLocalNodes[corner_][local];
    const double nx = w_.NodeX[n], ny = w_.NodeY[n], nz = w_.NodeZ[n];
    const double* X = b_.X.data();
    const double* Y = b_.Y.data();
    const double* Z = b_.Z.data();
    for (int l = 0; l < lanes_; ++l) {
      // The two kernels take differences with different signs: gravity uses point minus node
      // horizontally and node minus point vertically, the magnetic kernel node minus point on
      // every axis.
      if constexpr (Gravity) out[l] = GravityPointKernel(X[l] - nx, Y[l] - ny, nz - Z[l], Tag);
      else out[l] = MagneticPointKernel(f_, nx - X[l], ny - Y[l], nz - Z[l], Tag);
    }
    return out;
  }

  // u at base position pos of the corner's edge along axis (0 x, 1 y, 2 z): the kernel value for
  // the magnetic field, the column difference top minus bottom for gravity.
  template <bool Gravity, int Tag>
  [[gnu::always_inline]] inline void EdgeValue(int axis, int pos, LaneArray& u) {
    // The other two coordinates stay at position 0, so the values run along the lattice edge from
    // the corner.
    const int a = axis == 0 ? pos : 0, b = axis == 1 ? pos : 0, c = axis == 2 ? pos : 0;
    const double* top = Node<Gravity, Tag>(a, b, c);
    if constexpr (Gravity) {
      const double* bottom = Node<Gravity, Tag>(a, b, 4);
      for (int l = 0; l < lanes_; ++l) u[l] = top[l] - bottom[l];
    } else {
      std::copy(top, top + lanes_, u.begin());
    }
  }

  // The 1e-18 keeps the divisor above zero: two zero sums give 0 and are accepted. For s = 1.0002
  // and previous = 1 the change is about 2e-4, below the 5e-4 limit.
  static double RelativeChange(double s, double previous) {
    return std::fabs(s - previous) / (std::max(std::fabs(previous), std::fabs(s)) + 1e-18);
  }

  // Order test of one axis: slot 0, then slot 2, then (when needed) slot 3. Lanes whose 5-node
  // rule still disagrees lose their quadrature (active = false) and go to the prism route.
  template <bool Gravity, int Tag>
  [[gnu::always_inline]] inline void TestAxis(int axis, std::array<bool, kLanes>& active,
                                              std::array<int, kLanes>& order) {
    bool anyActive = false;
    for (int l = 0; l < b_.count; ++l) anyActive |= active[l];
    // When every lane was rejected on an earlier axis, the remaining tests are skipped; orders of
    // inactive lanes are never used.
    if (!anyActive) return;
    std::array<LaneArray, 5> u;
    EdgeValue<Gravity, Tag>(axis, 2, u[2]);
    EdgeValue<Gravity, Tag>(axis, 0, u[0]);
    EdgeValue<Gravity, Tag>(axis, 4, u[4]);
    const QuadratureRule& simpson = t_.Rules[2];
    const QuadratureRule& cc = t_.Rules[3];
    std::array<double, kLanes> s2;
    bool anyPending = false;
    for (int l = 0; l < b_.count; ++l) {
      if (!active[l]) continue;
      // The one-node estimate is the middle value itself. Order 2 is accepted when the three-node
      // sum over positions 0, 2 and 4 agrees with it.
      const double s0 = u[2][l];
      s2[l] = simpson.Weights[0] * u[0][l] + simpson.Weights[1] * u[2][l] + simpson.Weights[2] * u[4][l];
      if (RelativeChange(s2[l], s0) < kOrderAgreement) {
        order[l] = 2;
      } else {
        order[l] = 0;
        anyPending = true;
      }
    }
    // Positions 1 and 3 are computed only when some lane needs the five-node rule.
    if (!anyPending) return;
    EdgeValue<Gravity, Tag>(axis, 1, u[1]);
    EdgeValue<Gravity, Tag>(axis, 3, u[3]);
    for (int l = 0; l < b_.count; ++l) {
      if (!active[l] || order[l] != 0) continue;
      double s3 = 0;
      for (int i = 0; i < 5; ++i) s3 += cc.Weights[i] * u[i][l];
      const double change = RelativeChange(s3, s2[l]);
      // A NaN change keeps the lane on the quadrature with order 5 instead of sending it to the
      // prism route.
      if (change < kOrderAgreement) order[l] = 3;
      else if (std::isnan(change)) order[l] = 5;
      else active[l] = false;
    }
  }

  // Per-lane weights of each lane's rule at the base positions (0 where the rule has no node).
  void LaneWeights(const std::array<int, kLanes>& order, const std::array<bool, kLanes>& active,
                   std::array<LaneArray, 5>& weights) const {
    // Only the rule's own positions are written, so the caller must pass zeroed weights.
    for (int l = 0; l < b_.count; ++l) {
      if (!active[l]) continue;
      const QuadratureRule& rule = t_.Rules[RuleSlotOfOrder(order[l])];
      for (int i = 0; i < rule.Count; ++i) weights[rule.Positions[i]][l] = rule.Weights[i];
    }
  }

  const QuadratureTables& t_;
  const FieldVectors& f_;
  const CellWork& w_;
  const int corner_;
  const CellIntegrator::LaneBucket& b_;
  double* values_;
  const int lanes_;  // lanes computed by the vector loops: count rounded up to 8
  // Marks which local nodes already hold values for the current Run.
  std::array<bool, kBaseNodes> done_{};
};

// Turns the run-time tag into a template argument. The component tags run only for the magnetic
// field; any other tag runs nothing.
template <bool Gravity>
[[gnu::always_inline]] inline void RunBucket(BucketQuadrature& q, int tag, CellIntegrator::LaneOutcome& out) {
  switch (tag) {
    case kTagField: q.Run<Gravity, kTagField>(out); break;
    case kTagDx: q.Run<Gravity, kTagDx>(out); break;
    case kTagDy: q.Run<Gravity, kTagDy>(out); break;
    case kTagDz: q.Run<Gravity, kTagDz>(out); break;
    case kTagComponentX: if constexpr (!Gravity) q.Run<Gravity, kTagComponentX>(out); break;
    case kTagComponentY: if constexpr (!Gravity) q.Run<Gravity, kTagComponentY>(out); break;
    case kTagComponentZ: if constexpr (!Gravity) q.Run<Gravity, kTagComponentZ>(out); break;
    default: break;
  }
}

// The hot path, compiled for several instruction sets and chosen at load time.
PELVANOR_HOT_PATH
void IntegrateBucket(const QuadratureTables& t, const FieldVectors& f, const CellWork& w, int corner,
                     int tag, const CellIntegrator::LaneBucket& b, double* values,
                     CellIntegrator::LaneOutcome& out) {
  BucketQuadrature q(t, f, w, corner, b, values);
  if (t.IsGravity) RunBucket<true>(q, tag, out);
  else RunBucket<false>(q, tag, out);
}

// The subtraction is done in double and only the result is narrowed to float.
void Store(float* row, int p, double value, bool subtract) {
  row[p] = subtract ? static_cast<float>(static_cast<double>(row[p]) - value) : static_cast<float>(value);
}

}  // namespace

// Top corners have C = 0, so top corner q = 2A + B is corner k = 2q; for example q = 3 is corner
// 6. X and Y of the centre use only the top corners, and Z uses all eight.
double PrepareCell(CellWork& work, int ix, int iy, int iz, bool interior, bool isGravity,
                   const CellCorners& corners) {
  work.ix = ix;
  work.iy = iy;
  work.iz = iz;
  work.Interior = interior;
  // Top corners in the numbering q = 2 A + B; corner k = 4 A + 2 B + C.
  for (int q = 0; q < 4; ++q) {
    work.TopCornerX[q] = corners[2 * q].x;
    work.TopCornerY[q] = corners[2 * q].y;
  }
  work.CellCentreX = (work.TopCornerX[0] + work.TopCornerX[1] + work.TopCornerX[2] + work.TopCornerX[3]) / 4;
  work.CellCentreY = (work.TopCornerY[0] + work.TopCornerY[1] + work.TopCornerY[2] + work.TopCornerY[3]) / 4;
  double zSum = 0;
  for (const CellCorner& c : corners) zSum += c.z;
  work.CellCentreZ = zSum / 8;
  work.CellDiagonal = Distance(corners[0].x, corners[0].y, corners[0].z, corners[7].x, corners[7].y, corners[7].z);

  // Vertical edges (ix, iy), (ix + 1, iy), (ix + 1, iy + 1), (ix, iy + 1): corners k = 4A + 2B.
  const int ring[4] = {0, 4, 6, 2};
  double heightSum = 0;
  for (int v = 0; v < 4; ++v) {
    const CellCorner& top = corners[ring[v]];
    const CellCorner& bottom = corners[ring[v] + 1];
    // The polygon entries hold y before x, then the top and bottom depths.
    work.CellPolygon[v] = {top.y, top.x, top.z, bottom.z};
    heightSum += std::fabs(bottom.z - top.z);
  }
  // Repeats the first vertex so that the polygon is closed.
  work.CellPolygon[4] = work.CellPolygon[0];
  OrientPrismPolygon(work.CellPolygon);
  FlattenPrismPolygon(work.CellPolygon);

  const CellCorner &c00 = corners[0], &c10 = corners[4], &c11 = corners[6], &c01 = corners[2];
  const double area = TriangleArea(c00.x, c00.y, c10.x, c10.y, c11.x, c11.y) +
                      TriangleArea(c00.x, c00.y, c01.x, c01.y, c11.x, c11.y);
  // With a top area of 100 and edge heights 10, 10, 12 and 12, heightSum is 44 and the magnetic
  // measure is 100 * 44 * 0.25 = 1100.
  work.CellMeasure = isGravity ? area : area * heightSum * 0.25;
  return work.CellMeasure;
}

// Each node is a weighted sum of the eight corners using the table's trilinear weights. Only
// quadrature lanes read these nodes, and quadrature runs only for interior cells.
void PrepareCellQuadrature(CellWork& work, const QuadratureTables& tables, const CellCorners& corners) {
  for (int n = 0; n < kBaseNodes; ++n) {
    double x = 0, y = 0, z = 0;
    for (int k = 0; k < 8; ++k) {
      const double wk = tables.TrilinearWeights[n][k];
      x += wk * corners[k].x;
      y += wk * corners[k].y;
      z += wk * corners[k].z;
    }
    work.NodeX[n] = x;
    work.NodeY[n] = y;
    work.NodeZ[n] = z;
  }
}

// There are 5 * 8 = 40 buckets: four corners times eight tags for quadrature, then the prism
// buckets at 32 to 39.
CellIntegrator::CellIntegrator(const QuadratureTables& tables, const FieldVectors& field)
    : tables_(tables), field_(field), buckets_(5 * kTagsPerCorner), nodeValues_(kBaseNodes * kLanes) {}

void CellIntegrator::PrismRouteValues(const CellWork& work, int tag, const LaneBucket& b) {
  const aszn& poly = work.CellPolygon;
  const int n = b.count;
  const bool gravity = tables_.IsGravity;
  const auto value = [&](const double* x, const double* y, const double* z, double* out) {
    if (gravity) GravityPrismValues(poly, n, x, y, z, out);
    else MagneticPrismValues(field_, poly, kTagField, n, x, y, z, out);
  };
  // Tags outside Dx to Dz are computed directly. Indexing coordinate[tag - kTagDx] below needs
  // kTagDx, kTagDy and kTagDz to be consecutive and in that order.
  if (tag < kTagDx || tag > kTagDz) {
    if (gravity) GravityPrismValues(poly, n, b.X.data(), b.Y.data(), b.Z.data(), prismValues_.data());
    else MagneticPrismValues(field_, poly, tag, n, b.X.data(), b.Y.data(), b.Z.data(), prismValues_.data());
    return;
  }
  // Central difference of tag 0 over +-0.1 m along the tag's axis.
  const double* axis = tag == kTagDx ? b.X.data() : (tag == kTagDy ? b.Y.data() : b.Z.data());
  const double* coordinate[3] = {b.X.data(), b.Y.data(), b.Z.data()};
  for (int sign : {1, -1}) {
    // Only the tag's own axis is shifted; shifted_ is reused for both signs, and each result goes
    // into its own array first.
    for (int l = 0; l < n; ++l) shifted_[l] = axis[l] + sign * kDifferenceStep;
    coordinate[tag - kTagDx] = shifted_.data();
    value(coordinate[0], coordinate[1], coordinate[2], sign > 0 ? plus_.data() : minus_.data());
  }
  // Dividing by the step 2 * 0.1 is the same as multiplying by 5: plus 3.2 and minus 3.0 give 1.0.
  for (int l = 0; l < n; ++l) prismValues_[l] = 5 * (plus_[l] - minus_[l]);
}

void CellIntegrator::FlushPrismBucket(const CellWork& work, int tag, bool subtract, float* row) {
  LaneBucket& bucket = buckets_[4 * kTagsPerCorner + tag];
  PrismRouteValues(work, tag, bucket);
  for (int l = 0; l < bucket.count; ++l) Store(row, bucket.index[l], prismValues_[l], subtract);
  // Emptying the bucket lets it be reused for the next batch of points.
  bucket.count = 0;
}

void CellIntegrator::AddPrismPoint(const CellWork& work, int tag, int p, double x, double y, double z, bool subtract,
                                   float* row) {
  LaneBucket& bucket = buckets_[4 * kTagsPerCorner + tag];
  bucket.index[bucket.count] = p;
  bucket.X[bucket.count] = x;
  bucket.Y[bucket.count] = y;
  bucket.Z[bucket.count] = z;
  // A bucket is flushed once it reaches 64 points, so it never overflows. This can also happen
  // inside FlushQuadratureBucket, when rejected lanes arrive.
  if (++bucket.count == kLanes) FlushPrismBucket(work, tag, subtract, row);
}

void CellIntegrator::FlushQuadratureBucket(const CellWork& work, int corner, int tag, bool subtract, float* row,
                                           std::vector<int>* routes) {
  LaneBucket& bucket = buckets_[corner * kTagsPerCorner + tag];
  // Lanes beyond the count up to the vector width repeat lane 0.
  const int padded = (bucket.count + 7) & ~7;
  for (int l = bucket.count; l < padded; ++l) {
    bucket.X[l] = bucket.X[0];
    bucket.Y[l] = bucket.Y[0];
    bucket.Z[l] = bucket.Z[0];
  }
  IntegrateBucket(tables_, field_, work, corner, tag, bucket, nodeValues_.data(), outcome_);
  for (int l = 0; l < bucket.count; ++l) {
    const int p = bucket.index[l];
    // Overwrites the earlier kRouteNone with the order code, or with prism for rejected lanes.
    if (routes) (*routes)[p] = outcome_.route[l];
    if (outcome_.route[l] == kRoutePrism) AddPrismPoint(work, tag, p, bucket.X[l], bucket.Y[l], bucket.Z[l], subtract, row);
    else Store(row, p, outcome_.value[l], subtract);
  }
  bucket.count = 0;
}

void CellIntegrator::AddCellSensitivities(const CellWork& work, const ForwardPoints& points,
                                          const std::vector<double>& depths, bool subtract, float* row,
                                          std::vector<int>* routes) {
  const int n = static_cast<int>(points.PointTag.size());
  // Every point starts as kRouteNone, so points whose tag has no sensitivity keep it.
  if (routes) routes->assign(n, kRouteNone);
  for (int p = 0; p < n; ++p) {
    const int tag = points.PointTag[p];
    const double x = points.PointX[p], y = points.PointY[p], z = depths[p];
    if (!TagHasSensitivity(tables_.IsGravity, tag)) {
      // With subtract set, this still writes row[p] - 0.
      Store(row, p, 0.0, subtract);
      continue;
    }
    // For a diagonal of 50, a distance of 200 gives 0.25 and the point goes to quadrature, while a
    // distance of 100 gives 0.5 and the prism route. A point at the centre gives a ratio of
    // infinity and goes to the prism route.
    const double ratio = work.CellDiagonal / Distance(x, y, z, work.CellCentreX, work.CellCentreY, work.CellCentreZ);
    if (!work.Interior || ratio > kRouteRatio) {
      if (routes) (*routes)[p] = kRoutePrism;
      AddPrismPoint(work, tag, p, x, y, z, subtract, row);
      continue;
    }
    // Nearest top corner; ties keep the lower number.
    int corner = 0;
    double best = 1e30;
    // Only horizontal distance counts. The strict < keeps the lower corner number when two corners
    // tie.
    for (int q = 0; q < 4; ++q) {
      const double d2 = (work.TopCornerX[q] - x) * (work.TopCornerX[q] - x) + (work.TopCornerY[q] - y) * (work.TopCornerY[q] - y);
      if (d2 < best) {
        best = d2;
        corner = q;
      }
    }
    LaneBucket& bucket = buckets_[corner * kTagsPerCorner + tag];
    bucket.index[bucket.count] = p;
    bucket.X[bucket.count] = x;
    bucket.Y[bucket.count] = y;
    bucket.Z[bucket.count] = z;
    if (++bucket.count == kLanes) FlushQuadratureBucket(work, corner, tag, subtract, row, routes);
  }
  // Quadrature buckets are flushed first, because their rejected lanes fill the prism buckets
  // flushed after them.
  for (int corner = 0; corner < 4; ++corner)
    for (int tag = 0; tag < kTagsPerCorner; ++tag)
      if (buckets_[corner * kTagsPerCorner + tag].count > 0) FlushQuadratureBucket(work, corner, tag, subtract, row, routes);
  for (int tag = 0; tag < kTagsPerCorner; ++tag)
    if (buckets_[4 * kTagsPerCorner + tag].count > 0) FlushPrismBucket(work, tag, subtract, row);
}

}  // namespace engine
