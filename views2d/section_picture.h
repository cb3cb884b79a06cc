#pragma once
// The smooth picture of a model section: node values averaged from the four cells around each
// node (in the colour scale's own space: arithmetic, geometric or of the signed logarithm), each
// cell drawn as four palette triangles around its centre. Cells outside the picture are clipped;
// hidden cells stay transparent.

#include <functional>

#include "views2d/section_model.h"
#include "views2d/triangle_raster.h"

namespace pelvanor::views2d {

// The fixed transparent colour of the cells picture.
inline constexpr TColor TransparentCellColor = MakeTColor(255, 255, 254);

// The palette coordinate of v: ColourScalePosition clamped to 0.01..0.99 (0.5 when degenerate).
double TextureCoordinate(const SectionModel& section, double v);

// The value at node (p, q): the mean of layer 0's cells (p-1 or p, q-1 or q), indices clamped.
double SmoothNodeValue(const SectionModel& section, int p, int q);

// Renders the smooth section into image (filled with the transparent colour first); toPixel
// gives the picture position of a data point (x, z).
void RenderSmoothSection(const SectionModel& section, const std::function<void(double x, double z, double& px, double& py)>& toPixel,
                         RasterImage& image);

}  // namespace pelvanor::views2d
