/*
 * Copies layer lists and finds the finite extent of the value slot that is shown.
 */
#include "views2d/layer_model.h"

#include <algorithm>
#include <cmath>

namespace pelvanor::views2d {

void CopyLayers(const alayers& src, alayers& dst) { dst = src; }

bool LayerValueRange(const alayers& layers, complexM& range) {
  bool any = false;
  for (const layer& l : layers)
    for (double v : l.Values[0]) {
      if (!std::isfinite(v)) continue;
      // The first finite value seeds both ends, and later ones widen re (the least) and im (the
      // greatest). range is left untouched when false is returned.
      range = any ? complexM{std::min(range.re, v), std::max(range.im, v)} : complexM{v, v};
      any = true;
    }
  return any;
}

}  // namespace pelvanor::views2d
