/*
 * A separate always-on-top window, deleted on close, that holds one model section widget for an
 * imported section picture. ShowPicture sets the section up from the picture and from the main
 * section (palette, axis factors) and redraws it; DrawCuttingLine, hooked in as the section's
 * overlay painter, draws the picture's cutting line on top.
 */
#include "view3d/ui/imported_model_form.h"

#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace pelvanor {

namespace {
// Indices into the section's ColorBarMenu actions.
constexpr int kAutomaticRangeItem = 2;  // the colour-bar menu's "Automatic"
constexpr int kCursorValueItem = 7;     // the colour-bar menu's "Set cursor value"
}  // namespace

TImpform::TImpform(const QString& caption, QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("Impform");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  resize(578, 251);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  TModelSection2d1 = new views2d::TTModelSection2d(this);
  layout->addWidget(TModelSection2d1);
  TModelSection2d1->SetTitle("");
  TModelSection2d1->OnDrawOverlays = [this](QPainter& painter) { DrawCuttingLine(painter); };
  // The window is centred on its owner.
  if (owner) move(owner->geometry().center() - rect().center());
}

void TImpform::ShowPicture(const ImportedSectionPicture& picture, const views2d::TTModelSection2d& mainSection) {
  views2d::TTModelSection2d& s = *TModelSection2d1;
  views2d::SectionModel& m = s.Model;
  m.MarginTop = 30;
  s.MarginTop = 30;
  m.ShowMesh = false;
  m.ShowBorders = false;
  // The picture is view-only, so "Set cursor value" is hidden.
  s.ColorBarMenu->actions()[kCursorValueItem]->setVisible(false);
  s.SetColorBarCaption(ImportedColourBarTitle(picture.Name));
  // The main palette is copied and its positions normalized; a layered picture then uses it
  // unstepped.
  mainSection.Model.Palette.CopyTo(m.Palette);
  m.Palette.NormalizePositions();
  if (picture.Layered) m.Palette.Stepped = false;
  m.RebuildPaletteTable();
  s.SetUnitFactor(1);
  // Defaults for both kinds: unit bottom factor, inverted left axis shifted by picture.Shift; a
  // layered picture then takes the main section's factors.
  s.BottomAxis.DisplayFactor = 1;
  s.LeftAxis.Inverted = true;
  s.LeftAxis.DisplayOffset = picture.Shift;
  CuttingLine = picture.CuttingLine;
  if (picture.Layered) {
    // Depths as the main section labels them.
    s.BottomAxis.DisplayFactor = mainSection.BottomAxis.DisplayFactor;
    s.LeftAxis.DisplayFactor = mainSection.LeftAxis.DisplayFactor;
    m.Smooth = true;
    s.SetMesh(picture.Nodes);
    views2d::CopyLayers(picture.Layers, m.LayerModel);
    m.Layered = true;
  } else {
    // Depths shown as elevations.
    s.LeftAxis.DisplayFactor = -1;
    m.Smooth = mainSection.Model.Smooth;
    s.SetBackgroundValues(1, 1);
    s.SetMesh(picture.Nodes);
    // Values are set only when the picture has any.
    if (!picture.Values.empty()) s.SetValues(picture.Values);
  }
  s.SetLogScale(picture.LogScale);
  m.ViewOnly = true;
  // A layered picture takes the menu's "Automatic" range; any other keeps its stored colour range.
  if (picture.Layered) s.ColorBarMenuClick(kAutomaticRangeItem);
  else s.SetColorRange(picture.ColourRange);
  s.Redraw();
}

void TImpform::DrawCuttingLine(QPainter& painter) {
  // No line is drawn for an empty cutting line; each point (re the position, im the depth) is
  // mapped to pixels with DataToPixel.
  if (CuttingLine.empty()) return;
  QPolygon line;
  for (const complexM& p : CuttingLine) line << TModelSection2d1->DataToPixel(p.re, p.im);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawPolyline(line);
}

}  // namespace pelvanor
