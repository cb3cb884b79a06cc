/*
 * Lists every lithology pattern as a swatch in an icon grid whose row number is the pattern
 * number, beside a colour button. EditBrush converts the stored colour to a QColor and runs the
 * dialog modally. Only on acceptance does it write back the current row and the colour rebuilt
 * from its red, green and blue.
 */
#include "survey/ui/brush_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/chart/chart_painter.h"
#include "survey/ui/brush_gallery.h"
#include "survey/ui/color_button.h"

namespace pelvanor::survey {
namespace {

// The row index in the list equals the pattern number, so the count must cover the 8 styles and
// every gallery picture.
constexpr int PatternCount = 8 + GalleryPatternCount;

QIcon Swatch(int pattern) {
  QPixmap pixmap(28, 28);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.fillRect(pixmap.rect(), LithologyBrush(pattern, Qt::black));
  p.setPen(Qt::gray);
  // The border is pulled in one pixel so drawRect stays inside the 28 px pixmap.
  p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

}  // namespace

BrushDialog::BrushDialog(int pattern, QColor colour, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Brush");
  Patterns = new QListWidget(this);
  Patterns->setViewMode(QListView::IconMode);
  Patterns->setIconSize(QSize(28, 28));
  Patterns->setGridSize(QSize(34, 34));
  Patterns->setMovement(QListView::Static);
  Patterns->setResizeMode(QListView::Adjust);
  for (int i = 0; i < PatternCount; ++i) {
    auto* item = new QListWidgetItem(Swatch(i), QString(), Patterns);
    item->setToolTip(QString::number(i));
  }
  // An out-of-range pattern is clamped so a row is always current, e.g. 200 selects 127.
  Patterns->setCurrentRow(std::clamp(pattern, 0, PatternCount - 1));
  // Room for 16 grid cells across and 9 down.
  Patterns->setMinimumSize(16 * 34 + 24, 9 * 34);
  ColourButton = new ColorButton(colour, this);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel("Color", this));
  colourRow->addWidget(ColourButton);
  colourRow->addStretch();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click picks the swatch and closes the dialog as accepted.
  connect(Patterns, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Patterns);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

// With no current row (-1) pattern 0 is returned.
int BrushDialog::Pattern() const { return std::max(Patterns->currentRow(), 0); }

QColor BrushDialog::Colour() const { return ColourButton->Color(); }

bool EditBrush(QWidget* parent, int& pattern, int& colour) {
  BrushDialog dialog(pattern, chart::ToQColor(colour), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  pattern = dialog.Pattern();
  const QColor c = dialog.Colour();
  // Alpha is dropped; only red, green and blue are stored.
  colour = chart::RGBColor(c.red(), c.green(), c.blue());
  return true;
}

}  // namespace pelvanor::survey
