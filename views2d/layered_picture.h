#pragma once
// The picture of a section in layered mode: each layer of SectionModel::LayerModel filled between
// its top boundary and the next layer's, its values interpolated along x in the colour scale's
// own space and coloured through the palette rasteriser; the layers' top lines and value labels,
// which the widget draws over it.

#include <functional>
#include <string>
#include <vector>

#include "views2d/section_model.h"
#include "views2d/triangle_raster.h"

namespace pelvanor::views2d {

// The x stations of the outlines: SurfaceX plus each x of the second layer's boundary that is not
// MissingValue and lies at least 1e-5 from every station already there; ascending.
arofdoubleM LayerStations(const SectionModel& section);

// One layer along the stations: top and bottom depth and the value (data units) at each station.
// Layer 0's top is the surface line; a bottom is the next layer's boundary, for the last layer
// the greater of ZMax and its top + 100.
struct LayerOutline {
  arofdoubleM X, Top, Bottom, Value;
};
// Layers without values give no outline. A logarithmic scale takes values <= 0 as ColorMin.
std::vector<LayerOutline> LayerOutlines(const SectionModel& section);

// Renders the layers into image (filled with the transparent colour first); toPixel as in
// RenderSmoothSection.
void RenderLayeredSection(const SectionModel& section, const std::vector<LayerOutline>& outlines,
                          const std::function<void(double x, double z, double& px, double& py)>& toPixel,
                          RasterImage& image);

// A value label: at (x, z) in data units, aligned by its left edge (-1), centre (0) or right
// edge (1), centred vertically; Fixed draws it on red.
struct LayerLabel {
  double X, Z;
  std::string Text;
  bool Fixed;
  int Align;
};
// Labels of every layer's values, spread over XMin..XMax (one value: the middle), at the middle
// depth of the layer there, no deeper than depthLimit (the left axis maximum).
std::vector<LayerLabel> LayerLabels(const SectionModel& section, double depthLimit);

}  // namespace pelvanor::views2d
