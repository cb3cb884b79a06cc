/*
 * Edits a chart font through Qt's font dialog, starting from the font's Qt equivalent and copying
 * the chosen attributes back.
 */
#include "views2d/ui/font_choice.h"

#include <QFontDialog>

#include "platform/chart/chart_painter.h"

namespace pelvanor::views2d {

bool ChooseChartFont(QWidget* owner, chart::TTeeFont& font) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, chart::ToQFont(font), owner);
  if (!ok) return false;
  font.Name = chosen.family().toStdString();
  font.Size = chosen.pointSize();
  // Negative pixel height at 96 dpi: 9 points gives -9 * 96 / 72 = -12.
  font.Height = -chosen.pointSize() * 96 / 72;
  font.Bold = chosen.bold();
  font.Italic = chosen.italic();
  return true;
}

}  // namespace pelvanor::views2d
