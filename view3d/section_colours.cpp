/*
 * Maps a value to its section colour through the shared palette index rule.
 */
#include "view3d/section_colours.h"

namespace pelvanor {

TColor ValueToColor(const SectionColourScale& scale, double v) {
  if (scale.Palette.empty()) return 0;
  const int n = static_cast<int>(scale.Palette.size()) - 1;
  return scale.Palette[ColourScaleIndex(scale.Range(), v, n)];
}

}  // namespace pelvanor
