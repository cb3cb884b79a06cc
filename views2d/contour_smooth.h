#pragma once
// Smooth bands of the contour map: every visible triangle coloured continuously from the fill
// palette's 1024-colour table by its corner values, into a picture whose uncovered pixels stay
// transparent.

#include "views2d/contour_map.h"
#include "views2d/triangle_raster.h"

namespace pelvanor::views2d {

// Palette position of a value: linear or (LogScale) logarithmic between CurrentMin and
// CurrentMax, kept within 0.01 .. 0.99; values <= 0 give 0.01 on a logarithmic scale.
double SmoothTexCoord(const ContourMap& map, double v);

// Draws the bands into image, which spans XMin..XMax left to right and YMax..YMin top to bottom.
void RenderSmoothBands(const ContourMap& map, RasterImage& image);

}  // namespace pelvanor::views2d
