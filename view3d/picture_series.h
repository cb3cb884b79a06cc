#pragma once
// Names and sizes of the pictures of the 3D view: rotation and slide series, and the image saved at
// a size of the user's. Pure functions.

#include <string>

#include "numerics/arrays.h"

namespace pelvanor {

// The base name of a picture series: the name typed in the dialog without its ".bmp" (in any
// letter case); its own dots are kept ("ham_2026.12.15" and "ham_2026.12.15.BMP" give
// "ham_2026.12.15").
std::string SeriesBaseName(const std::string& typed);

// Picture n of a series: the base name, n in decimal and ".bmp".
std::string SeriesFileName(const std::string& base, int n);

// The number of slides along the current cut: the cell planes along y for an XZ cut (kind 0),
// along x for a YZ cut (kind 1), the layers for an XY cut (kind 2); 0 without a mesh.
int SlideCount(int planeKind, const arararoffloat3dM& modelNodes);

// The zoom that draws a chart of chartW x chartH at zoom into an image of w x h:
// round((chartW / w + chartH / h) zoom / 2), halves to even.
int ImageZoom(int chartW, int chartH, int w, int h, int zoom);

// An image side the user may ask for: 100 to 2000 pixels.
bool ImageSideAccepted(int side);

}  // namespace pelvanor
