#pragma once
// The topography map picture of the mesh constructor: every cell of the XY mesh filled with the
// palette colour of the surface value interpolated from its four corner nodes, drawn by a CPU
// rasteriser into a picture that the window stretches over the mesh's bounding box.
// Pure functions; thread-safe.

#include <vector>

#include "mesh/mesh_state.h"
#include "numerics/arrays.h"
#include "numerics/palettes.h"

namespace pelvanor::mesh {

// The 256 colours of the map: MakePalette(256, red, white, blue), entries 0 .. 255 (entry 0 red,
// 128 white).
std::vector<TColor> TopographyMapPalette();

// A picture of width x height pixels, row 0 at the top, white where no cell is drawn.
struct TopographyPicture {
  int width = 0, height = 0;
  std::vector<TColor> pixels;  // row-major
  TColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Draws the cells of nodes [i][j] (x in re, y in im) with values heights [i][j] (depths) over the
// bounding box of the nodes mapped onto width x height pixels (x from the left, y up from the
// bottom). A value v gets t = (vmax - v) / (vmax - vmin), 0.5 when all values are equal, and the
// palette entry min(255, floor(256 t)): the largest depth (lowest ground) red, the middle white,
// the smallest blue. t is interpolated linearly over the two triangles (c0, c1, c2), (c0, c2, c3)
// of each cell, at pixel centres. An empty mesh or picture size gives an all-white picture.
TopographyPicture RenderTopographyMap(const ararofcomplexM& nodes, const ararofdoubleM& heights, int width,
                                      int height);

// The height points shown with the map: the topography points (x, y) when there are at least 2,
// else the stations that have a height, at their working position.
arofcomplexM HeightPointsShown(const MeshState& state);

// The lower-left and upper-right corners of the bounding box of the nodes (empty mesh: both 0).
void NodeBounds(const ararofcomplexM& nodes, complexM& lowerLeft, complexM& upperRight);

}  // namespace pelvanor::mesh
