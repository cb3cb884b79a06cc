#pragma once
// Tick editing on the palette strip of the "Color palette" dialog: the strip spans pixels 10 ..
// width - 10; markers sit in the band above row 10. Ctrl+press adds a tick (colour ColorAt) or
// removes an inner one; a plain left press on an inner tick starts dragging it strictly inside
// 0..100. The first and last ticks are never moved or removed.

#include "views2d/grad_palette.h"

namespace pelvanor::views2d {

struct PaletteTickEditor {
  int Selected = 0;   // -1 none
  int Dragged = -1;   // -1 no drag
  double Percent = 0;  // last pointer position on the strip, percent
  int Row = 0;         // last pointer row

  // Pointer move; true when a dragged tick moved (redraw).
  bool Move(TGradPalette& palette, int x, int y, int width);
  // Press; true when the palette or the selected tick changed (redraw).
  bool Press(TGradPalette& palette, bool ctrl, bool left, int width);
  void Release() { Dragged = -1; }
  // The Delete key: removes the selected inner tick; true when removed.
  bool DeleteSelected(TGradPalette& palette);
};

}  // namespace pelvanor::views2d
