/*
 * Implements a tool button whose face is a square swatch of the current colour. Its instant popup
 * holds a 4 x 5 grid of preset swatches plus an "&Other" action. Picking a preset or a dialog
 * colour goes through SetColor, which stores the colour and repaints the face. SetSpecialEntry
 * turns "&Other" into one fixed named colour instead of the dialog.
 */
#include "views2d/ui/colour_button.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>

namespace pelvanor::views2d {

namespace {

QColor ToQ(TColor c) { return QColor(TColorRed(c), TColorGreen(c), TColorBlue(c)); }

QIcon Swatch(TColor c, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(ToQ(c));
  return QIcon(pixmap);
}

}  // namespace

const TColor TColorButton::Presets[20] = {
    MakeTColor(0, 0, 0),       MakeTColor(128, 0, 0),     MakeTColor(0, 128, 0),     MakeTColor(128, 128, 0),
    MakeTColor(0, 0, 128),     MakeTColor(128, 0, 128),   MakeTColor(0, 128, 128),   MakeTColor(128, 128, 128),
    MakeTColor(192, 192, 192), MakeTColor(255, 0, 0),     MakeTColor(0, 255, 0),     MakeTColor(255, 255, 0),
    MakeTColor(0, 0, 255),     MakeTColor(255, 0, 255),   MakeTColor(0, 255, 255),   MakeTColor(255, 255, 255),
    MakeTColor(192, 220, 192), MakeTColor(166, 202, 240), MakeTColor(255, 251, 240), MakeTColor(160, 160, 164)};

TColorButton::TColorButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  auto* grid = new QWidget(menu);
  auto* layout = new QGridLayout(grid);
  layout->setSpacing(2);
  for (int i = 0; i < 20; ++i) {
    auto* cell = new QToolButton(grid);
    cell->setIcon(Swatch(Presets[i], 14));
    cell->setAutoRaise(true);
    connect(cell, &QToolButton::clicked, this, [this, menu, i] {
      SetColor(Presets[i]);
      // Closes the popup explicitly once a swatch has been picked.
      menu->close();
    });
    // i / 5 and i % 5 lay the 20 presets out as 4 rows of 5; preset 7 lands in row 1, column 2.
    layout->addWidget(cell, i / 5, i % 5);
  }
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(grid);
  menu->addAction(action);
  other_ = menu->addAction("&Other");
  connect(other_, &QAction::triggered, this, [this] {
    if (special_)
      SetColor(specialColour_);
    else
      ChooseOther();
  });
  setMenu(menu);
  SetColor(0);
}

void TColorButton::SetColor(TColor colour) {
  // Only the low 24 bits (red, green, blue) are kept, so any higher byte of the input is dropped.
  colour_ = colour & 0xFFFFFF;
  setIcon(Swatch(colour_, 16));
}

void TColorButton::SetSpecialEntry(const QString& caption, TColor colour) {
  special_ = true;
  specialColour_ = colour;
  other_->setText(caption);
}

void TColorButton::ChooseOther() {
  const QColor chosen = QColorDialog::getColor(ToQ(colour_), this);
  // A cancelled dialog yields an invalid colour and leaves the current one unchanged.
  if (chosen.isValid()) SetColor(MakeTColor(chosen.red(), chosen.green(), chosen.blue()));
}

}  // namespace pelvanor::views2d
