// The HTML-like markup of chart captions ("<font name=arial>T<font size=-2>obs", "<B>", "<SUB>",
// "&lt;" ...) turned into drawing operations: runs of text with their font and position, lines and
// picture placeholders. Text in the Symbol face comes out as the Greek letters it shows. Qt-free: text widths come from a metrics interface. Every call starts with
// empty font and tag stacks, so no state passes from one caption to the next. Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/chart/chart_types.h"

namespace pelvanor::chartext {

// The font state of the markup: face, size in points, colour and style.
struct TMarkupFont {
  std::string Name;
  int Size = 8;
  chart::TColor Color = chart::clBlack;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  bool operator==(const TMarkupFont&) const = default;
};

// The absolute pixel height of a font at 96 pixels per inch (size x 96 / 72, rounded).
int MarkupFontHeight(const TMarkupFont& font);

class TMarkupMetrics {
 public:
  virtual ~TMarkupMetrics() = default;
  virtual int TextWidth(const std::string& text, const TMarkupFont& font) const = 0;
  virtual int TextHeight(const std::string& text, const TMarkupFont& font) const = 0;
};

struct TMarkupOp {
  enum TKind { Text, Line, Placeholder } Kind = Text;
  int X = 0, Y = 0;        // Text: left and bottom of the run; Line: start; Placeholder: top-left
  int X2 = 0, Y2 = 0;      // Line: end; Placeholder: width and height
  std::string Content;     // Text: the run's text
  TMarkupFont Font;        // Text: the run's font
};

struct TMarkupLayout {
  std::vector<TMarkupOp> Ops;
  bool Plain = false;  // a bad attribute made the caption fall back to plain text
};

// Lays a caption out from (x, y) = the top of its first line, starting in the given font.
// A bad SIZE, COLOR or WEIGHT attribute gives the caption's text without tags in the starting
// font (Plain set). An unknown tag is text, angle brackets included.
TMarkupLayout LayoutMarkup(std::string_view text, int x, int y, const TMarkupFont& start,
                           const TMarkupMetrics& metrics);

// The caption's text without tags, entities replaced (what a plain rendering shows).
std::string MarkupPlainText(std::string_view text);

// Bounding box of the laid-out operations relative to (x, y): right and bottom extents.
struct TMarkupBox {
  int Width = 0, Height = 0;
};
TMarkupBox MarkupBox(const TMarkupLayout& layout, int x, int y, const TMarkupMetrics& metrics);

}  // namespace pelvanor::chartext
