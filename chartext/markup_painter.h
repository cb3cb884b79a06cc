// Drawing of markup captions with QPainter (the chart's captions and HtmlTextOut).
#pragma once

#include <QPainter>
#include <string>
#include <string_view>

#include "chartext/markup_text.h"
#include "platform/chart/chart_types.h"

namespace pelvanor::chartext {

// Text metrics of the painter's device for markup fonts.
class TQtMarkupMetrics : public TMarkupMetrics {
 public:
  explicit TQtMarkupMetrics(QPaintDevice* device) : Device(device) {}
  int TextWidth(const std::string& text, const TMarkupFont& font) const override;
  int TextHeight(const std::string& text, const TMarkupFont& font) const override;

 private:
  QPaintDevice* Device;
};

TMarkupFont MarkupFontOf(const chart::TTeeFont& font);
QFont ToQFont(const TMarkupFont& font);

// Draws a caption with the top of its first line at (x, y), starting in font. The painter's
// pen, brush and font are the same afterwards.
void DrawMarkupText(QPainter& painter, int x, int y, std::string_view text, const chart::TTeeFont& font);
// Width and height the caption takes from (x, y).
TMarkupBox MarkupTextExtent(QPainter& painter, std::string_view text, const chart::TTeeFont& font);

// Draws the caption with the painter's current font and pen colour as the starting font, y being
// the bottom of the first line (the axis editor's preview).
void HtmlTextOut(QPainter& painter, int x, int y, std::string_view text);

}  // namespace pelvanor::chartext
