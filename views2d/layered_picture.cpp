/*
 * Turns a section's layered model into drawable pieces. LayerStations picks the x positions.
 * LayerOutlines samples each layer's top, bottom and value at those positions.
 * RenderLayeredSection fills the span between neighbouring stations as two palette triangles.
 * LayerLabels places value texts halfway between a layer's boundaries. RenderLayeredSection takes
 * the outlines that LayerOutlines made and colours their vertices through TextureCoordinate of the
 * same section.
 */
#include "views2d/layered_picture.h"

#include <algorithm>
#include <cmath>

#include "numerics/interpolation.h"
#include "numerics/missing_value.h"
#include "numerics/number_text.h"
#include "views2d/section_picture.h"

namespace pelvanor::views2d {
namespace {

// A layer has a top when it is layer 0 (the surface line) or has a boundary of its own.
bool HasTop(const SectionModel& s, std::size_t k) { return k == 0 || !s.LayerModel[k].Boundary.empty(); }

// Layer 0 reads its top from the surface line, not from its own Boundary.
double LayerTop(const SectionModel& s, std::size_t k, double x) {
  return k == 0 ? InterpolateXY(s.SurfaceX, s.SurfaceZ, x) : InterpolatePairs(s.LayerModel[k].Boundary, x);
}

// The boundary below layer k, or none for the last layer (or a next layer left empty).
const arofcomplexM* BoundaryBelow(const SectionModel& s, std::size_t k) {
  // When the next layer's boundary is empty, this layer has no bottom line, just like the last
  // layer. Callers then fall back to a depth of their own.
  if (k + 1 >= s.LayerModel.size() || s.LayerModel[k + 1].Boundary.empty()) return nullptr;
  return &s.LayerModel[k + 1].Boundary;
}

}  // namespace

arofdoubleM LayerStations(const SectionModel& s) {
  arofdoubleM stations = s.SurfaceX;
  if (s.LayerModel.size() > 1)
    for (const complexM& p : s.LayerModel[1].Boundary) {
      if (IsMissing(p.re)) continue;
      // Each candidate is compared with every station so far, including ones just added from this
      // boundary, so near-duplicates within the boundary are also dropped.
      const bool apart = std::all_of(stations.begin(), stations.end(), [&](double x) { return std::abs(x - p.re) >= 1e-5; });
      if (apart) stations.push_back(p.re);
    }
  std::sort(stations.begin(), stations.end());
  return stations;
}

std::vector<LayerOutline> LayerOutlines(const SectionModel& s) {
  std::vector<LayerOutline> outlines;
  // Without a surface there is no x range to spread the values over.
  if (s.SurfaceX.empty()) return outlines;
  const ColourScaleRange scale = s.ScaleRange();
  const bool logarithmic = EffectiveScaleMode(scale) == kLogScale;
  const arofdoubleM stations = LayerStations(s);
  for (std::size_t k = 0; k < s.LayerModel.size(); ++k) {
    const arofdoubleM& values = s.LayerModel[k].Values[0];
    if (values.empty() || !HasTop(s, k)) continue;
    // The profile in the scale's space, spread evenly over the surface's x range.
    const std::size_t n = values.size();
    arofdoubleM xs(n), ys(n);
    for (std::size_t j = 0; j < n; ++j) {
      // For example, SurfaceX from 0 to 100 with n = 3 values gives xs of 0, 50 and 100. A single
      // value sits at the first surface x.
      xs[j] = n == 1 ? s.SurfaceX.front()
                     : s.SurfaceX.front() + (s.SurfaceX.back() - s.SurfaceX.front()) * static_cast<double>(j) / (n - 1);
      // A value <= 0 cannot be placed on a logarithmic scale, so ColorMin stands in for it before
      // the value is mapped into scale space.
      ys[j] = ScaleSpaceValue(scale, logarithmic && values[j] <= 0 ? s.ColorMin : values[j]);
    }
    const arofcomplexM* below = BoundaryBelow(s, k);
    LayerOutline o;
    for (double x : stations) {
      const double top = LayerTop(s, k, x);
      o.X.push_back(x);
      o.Top.push_back(top);
      // The last layer reaches at least 100 below its top. With ZMax 120, a top of 40 gives 140
      // and a top of 10 gives 120.
      o.Bottom.push_back(below ? InterpolatePairs(*below, x) : std::max(s.ZMax, top + 100));
      // The value is interpolated in scale space and then mapped back to data units, so it varies
      // linearly in the scale's space rather than in data units.
      o.Value.push_back(ScaleSpaceInverse(scale, n == 1 ? ys[0] : InterpolateXY(xs, ys, x)));
    }
    outlines.push_back(std::move(o));
  }
  return outlines;
}

void RenderLayeredSection(const SectionModel& s, const std::vector<LayerOutline>& outlines,
                          const std::function<void(double x, double z, double& px, double& py)>& toPixel,
                          RasterImage& image) {
  // The image is cleared first so that pixels outside every layer stay transparent; the triangles
  // overwrite only the area they cover.
  std::fill(image.Pixels.begin(), image.Pixels.end(), ArgbOf(TransparentCellColor));
  auto vertex = [&](double x, double z, double value) {
    RasterVertex v{0, 0, TextureCoordinate(s, value)};
    toPixel(x, z, v.x, v.y);
    return v;
  };
  for (const LayerOutline& o : outlines)
    for (std::size_t i = 0; i + 1 < o.X.size(); ++i) {
      // Stations i and i+1 bound a quad (top left, top right, bottom right, bottom left) that is
      // split along the t0 to b1 diagonal. Top and bottom share their station's value, so the
      // colour varies only along x.
      const RasterVertex t0 = vertex(o.X[i], o.Top[i], o.Value[i]), t1 = vertex(o.X[i + 1], o.Top[i + 1], o.Value[i + 1]);
      const RasterVertex b1 = vertex(o.X[i + 1], o.Bottom[i + 1], o.Value[i + 1]), b0 = vertex(o.X[i], o.Bottom[i], o.Value[i]);
      DrawPaletteTriangle(image, t0, t1, b1, s.PaletteTable);
      DrawPaletteTriangle(image, t0, b1, b0, s.PaletteTable);
    }
}

std::vector<LayerLabel> LayerLabels(const SectionModel& s, double depthLimit) {
  std::vector<LayerLabel> labels;
  if (s.SurfaceX.empty()) return labels;
  for (std::size_t k = 0; k < s.LayerModel.size(); ++k) {
    const layer& l = s.LayerModel[k];
    const std::size_t n = l.Values[0].size();
    if (n == 0 || !HasTop(s, k)) continue;
    const arofcomplexM* below = BoundaryBelow(s, k);
    for (std::size_t j = 0; j < n; ++j) {
      // Labels spread over XMin..XMax, not over the surface x range the outlines use. For example,
      // XMin 0, XMax 90 and n = 4 give x of 0, 30, 60 and 90.
      const double x = n == 1 ? (s.XMin + s.XMax) / 2 : s.XMin + (s.XMax - s.XMin) * static_cast<double>(j) / (n - 1);
      // Both ends are clamped to depthLimit. A layer lying wholly below the limit therefore gets
      // top = bottom = depthLimit.
      const double top = std::min(LayerTop(s, k, x), depthLimit);
      const double bottom = below ? std::min(InterpolatePairs(*below, x), depthLimit) : depthLimit;
      // The first label is aligned by its left edge, the last by its right edge, and the others
      // are centred, so the end labels stay inside XMin..XMax.
      const int align = n == 1 ? 0 : j == 0 ? -1 : j + 1 == n ? 1 : 0;
      // The Fixed list may be shorter than the values; a value without a flag counts as not fixed.
      const bool fixed = j < l.Fixed[0].size() && l.Fixed[0][j];
      labels.push_back({x, (top + bottom) / 2, FormatNumber(l.Values[0][j], 1, 1), fixed, align});
    }
  }
  return labels;
}

}  // namespace pelvanor::views2d
