#pragma once
// An imported 2D model window: one parameter of a ".mod2d" or ".lay" model made elsewhere, shown
// for comparison in a locked 2D model section of its own, coloured with the main section's
// palette. Stay-on-top; it frees itself when closed and never writes back. GUI thread only.

#include <QWidget>

#include "view3d/imported_model_pictures.h"
#include "views2d/ui/model_section_widget.h"

namespace pelvanor {

class TImpform : public QWidget {
  Q_OBJECT

 public:
  // caption: the file name without folder; palette: the main section's (copied).
  TImpform(const QString& caption, QWidget* owner = nullptr);

  views2d::TTModelSection2d* TModelSection2d1;
  // Drawn over the section as one polyline (x, depth); empty for ".lay" models.
  arofcomplexM CuttingLine;

  // Shows the picture: its grid and values (or layers), log scale and colour range; the axes show
  // elevations. mainSection gives the palette, the smooth setting and (for ".lay") the axes' factors.
  void ShowPicture(const ImportedSectionPicture& picture, const views2d::TTModelSection2d& mainSection);

 private:
  void DrawCuttingLine(QPainter& painter);
};

}  // namespace pelvanor
