/*
 * Turns pointer moves, presses and the delete key on the palette strip into tick edits. Move must
 * run before Press: it records the pointer's percent and row, which Press reads. Press adds,
 * removes or selects a tick, or starts dragging one. Move then moves the dragged tick until
 * Release. After each change, SortTicks reorders the ticks and keeps the selected and dragged
 * indices pointing at the same ticks.
 */
#include "views2d/palette_tick_editor.h"

#include <cmath>

namespace pelvanor::views2d {

namespace {

// Inner ticks exclude the first and last index, so a palette of two or fewer ticks has none.
bool Inner(const TGradPalette& p, int i) { return i > 0 && i + 1 < static_cast<int>(p.Colors.size()); }

void RemoveTick(TGradPalette& p, int i) {
  p.Colors.erase(p.Colors.begin() + i);
  p.Positions.erase(p.Positions.begin() + i);
}

}  // namespace

bool PaletteTickEditor::Move(TGradPalette& palette, int x, int y, int width) {
  // Pixel to percent over the strip from 10 to width - 10: width 220 and x = 60 give 25. A width
  // of 20 or less gives 0.
  Percent = width > 20 ? (x - 10.0) / (width - 20) * 100 : 0;
  Row = y;
  // The values 0 and 100 are refused, so a dragged tick stays strictly inside the strip.
  if (Dragged < 0 || !(Percent > 0 && Percent < 100) || Dragged >= static_cast<int>(palette.Positions.size()))
    return false;
  palette.Positions[Dragged] = Percent;
  palette.SortTicks(&Selected, &Dragged);
  return true;
}

bool PaletteTickEditor::Press(TGradPalette& palette, bool ctrl, bool left, int width) {
  if (Row > 9 || Percent < 0 || Percent > 100) return false;
  palette.NormalizePositions();
  int nearest = -1;
  double best = 1e300;
  for (int i = 0; i < static_cast<int>(palette.Positions.size()); ++i)
    if (std::fabs(palette.Positions[i] - Percent) < best) best = std::fabs(palette.Positions[i] - Percent), nearest = i;
  // A hit needs the nearest tick under 5 pixels away: on a strip 220 wide, a gap of 2 percent is 4
  // pixels and hits.
  const bool hit = nearest >= 0 && best / 100 * (width - 20) < 5;
  if (ctrl && !hit) {
    // The new tick takes the colour the gradient already shows at that point, so adding a tick
    // does not change the strip's look.
    palette.Colors.push_back(palette.ColorAt(Percent));
    palette.Positions.push_back(Percent);
    Selected = static_cast<int>(palette.Colors.size()) - 1;
    palette.SortTicks(&Selected);
    return true;
  }
  if (ctrl && hit && Inner(palette, nearest)) {
    RemoveTick(palette, nearest);
    Selected = nearest;  // now the next tick
    palette.SortTicks(&Selected);
    return true;
  }
  if (!hit) return false;
  if (!ctrl && left && Inner(palette, nearest)) Dragged = nearest;
  Selected = nearest;
  return true;
}

bool PaletteTickEditor::DeleteSelected(TGradPalette& palette) {
  if (!Inner(palette, Selected)) return false;
  RemoveTick(palette, Selected);
  palette.SortTicks(&Selected);
  return true;
}

}  // namespace pelvanor::views2d
