// Text codecs of the drawing elements inside series and axis style strings: brush "#",
// gradient "$", font "^", pen "&" and shadow "@", each with its own separator so that an
// element is one field of the enclosing level. Qt-free and stateless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/chart/chart_types.h"

namespace pelvanor::chartext {

using chart::TChartBrush;
using chart::TChartGradient;
using chart::TChartPen;
using chart::TTeeFont;
using chart::TTeeShadow;

// Cuts text at every separator, keeping empty fields, so that positions never shift.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);
// Joins fields with the separator between them (none before the first or after the last).
std::string JoinFields(const std::vector<std::string>& fields, char separator);
// Field text of an integer ("-12") and of a boolean ("1" or "0").
std::string IntText(int value);
std::string BoolText(bool value);
// Returns the text with every occurrence of the character replaced by a blank.
std::string ReplaceCharByBlank(std::string_view text, char character);
// Reads an element field: a number (first "," as decimal point) rounded half to even to an int.
// False when the field is not a number or out of the 32-bit range (value untouched).
bool ReadElementInt(std::string_view field, int& value);

std::string BrushToText(const TChartBrush& brush);
std::string GradientToText(const TChartGradient& gradient);
std::string FontToText(const TTeeFont& font);
std::string PenToText(const TChartPen& pen);
std::string ShadowToText(const TTeeShadow& shadow);

// Each reader applies the fields present, in the order of the writer, into the given element.
// A field that does not read makes the whole element fail: false, and the element is unchanged.
// Fields beyond the writer's count are ignored; missing trailing fields keep their values.
bool BrushFromText(std::string_view text, TChartBrush& brush);
bool GradientFromText(std::string_view text, TChartGradient& gradient);
bool FontFromText(std::string_view text, TTeeFont& font);
bool PenFromText(std::string_view text, TChartPen& pen);
bool ShadowFromText(std::string_view text, TTeeShadow& shadow);

}  // namespace pelvanor::chartext
