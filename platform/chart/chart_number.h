// Number text the chart layer needs beyond numerics/number_text.h: numbers typed with blanks or
// tabs around them, integer words, the general 15-digit form of stored axis limits, and axis
// value formats such as "#,##0.###". Qt-free and thread-safe (no state).
#pragma once

#include <string>
#include <string_view>

#include "numerics/missing_value.h"

namespace pelvanor::chart {

// Reads one number by ParseNumber (the first "," counts as the decimal point), blanks and tabs
// around it allowed. Returns MissingValue when the text is not a number.
double ParseChartNumber(std::string_view text);

// Reads an integer word; false when the text is not a whole decimal integer (value untouched).
bool ParseChartInteger(std::string_view text, int& value);

// General form with up to 15 significant digits and "." ("0.5", "1000", "1E-7", "1.5E20"):
// fixed-point for 1e-5 <= |v| < 1e15, an exponent otherwise.
std::string FormatGeneral15(double value);

// Formats a value with a picture format of the kind "#,##0.###": "," asks for thousands
// separators (written ","), the "#" or "0" after "." give the largest number of decimals.
// minDecimals raises that number (for label steps finer than the format). "-0" is written "0".
std::string FormatAxisValue(double value, std::string_view format, int minDecimals = 0);

}  // namespace pelvanor::chart
