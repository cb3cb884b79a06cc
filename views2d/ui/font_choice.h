#pragma once
// The font dialog for a chart font (the colour-bar fonts of the 2D views).

#include "platform/chart/chart_types.h"

class QWidget;

namespace pelvanor::views2d {

// Shows the font dialog on font; the chosen family, size, weight and slant replace it. False
// (font unchanged) when cancelled.
bool ChooseChartFont(QWidget* owner, chart::TTeeFont& font);

}  // namespace pelvanor::views2d
