#pragma once
// The fixed 23-character exponent form of numbers in the topography, model and colour scale text files.

#include <string>

namespace pelvanor {

// x as a blank or "-", one digit, ".", 14 digits, "E", the exponent's sign and four exponent
// digits (15 significant digits, 23 characters), e.g. " 1.23456789012345E+0002". Independent
// of the locale. Infinities and not-a-number give "inf", "-inf" or "nan" padded to 23 characters.
std::string FormatExponent23(double x);

}  // namespace pelvanor
