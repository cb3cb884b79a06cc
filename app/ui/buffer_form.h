#pragma once
// "Sections from buffer" (`Tbufffrm`): a stay-on-top window with four contour maps of the stored
// models, PseudoSection2d1 .. PseudoSection2d4, in two nested split panes. Each map shows the plane
// of the section cut out of one stored model; a map not filled keeps what it showed.

#include <QWidget>
#include <array>

#include "app/buffer_sections.h"

namespace pelvanor::views2d {
class TPseudoSection2d;
class TTModelSection2d;
}  // namespace pelvanor::views2d

class Tbufffrm : public QWidget {
  Q_OBJECT
public:
  explicit Tbufffrm(QWidget* parent = nullptr);

  std::array<pelvanor::views2d::TPseudoSection2d*, 4> Maps;  // PseudoSection2d1 .. PseudoSection2d4

  // Fills map 0..3 with a buffer section drawn like the model section look: its palette, colour
  // range and logarithmic mode, colour-bar title, axis titles, the directions of both axes and the
  // label factor of the vertical one.
  void ShowSection(int map, const BufferSection& section, const pelvanor::views2d::TTModelSection2d& look,
                   const std::string& colorBarTitle);
};
