/*
 * Builds picture series file names from the name typed in the dialog, and works out the slide
 * count and the zoom for an image saved at a chosen size; each function stands alone.
 */
#include "view3d/picture_series.h"

#include <cmath>
#include <string_view>

#include "numerics/file_replace.h"

namespace pelvanor {
namespace {
constexpr std::string_view kSeriesExtension = ".bmp";
}  // namespace

std::string SeriesBaseName(const std::string& typed) { return NameWithoutExtension(typed, kSeriesExtension); }

std::string SeriesFileName(const std::string& base, int n) {
  return base + std::to_string(n) + std::string(kSeriesExtension);
}

int SlideCount(int planeKind, const arararoffloat3dM& modelNodes) {
  if (modelNodes.empty() || modelNodes[0].empty() || modelNodes[0][0].empty()) return 0;
  // Kind 0 counts nodes along the second index, kind 1 along the first, any other kind along the
  // third; nodes minus one gives the cell planes.
  const std::size_t nodes = planeKind == 0   ? modelNodes[0].size()
                            : planeKind == 1 ? modelNodes.size()
                                             : modelNodes[0][0].size();
  return static_cast<int>(nodes) - 1;
}

int ImageZoom(int chartW, int chartH, int w, int h, int zoom) {
  // Chart 800 x 600 into an image of 400 x 300 at zoom 100: (2 + 2) * 100 / 2 = 200.
  const double scaled = (static_cast<double>(chartW) / w + static_cast<double>(chartH) / h) * zoom / 2;
  return static_cast<int>(std::nearbyint(scaled));
}

bool ImageSideAccepted(int side) {
  return side >= 100 && side <= 2000;
}

}  // namespace pelvanor
