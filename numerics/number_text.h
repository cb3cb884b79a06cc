#pragma once
// Number text: the program's one number parser and one number formatter. Independent of the
// locale: "." is always the decimal separator on output; on input the first "," of a text is
// read as ".". Pure functions, thread-safe.

#include <string>
#include <string_view>

namespace pelvanor {

// Reads one number. Grammar: optional leading blanks, optional sign, digits, optionally "."
// and digits, optionally an exponent ("E"/"e", optional sign, at least one digit); nothing
// may follow. Either digit part may be empty ("." reads as 0, "5." as 5, "E5" as 0). The first
// "," is taken as "." before parsing. Text that does not parse, or whose value lies beyond the
// double range, gives MissingValue (values below the smallest double read as 0).
// Range test when lo != hi: each bound other than exactly 0 is tested, strictly
// (lo < v < hi) or, with inclusive, lo <= v <= hi; a value failing a test gives MissingValue.
double ParseNumber(std::string_view text, bool inclusive = false, double lo = 0.0, double hi = 0.0);

// Fixed-point text of x with decimals digits after the point ("." separator, leading "-" for
// negatives, no blanks or grouping); MissingValue gives "*". Mode 1 adds decimals: one for
// |x| >= 1 and for 0, ceil(-log10 |x|) for 0 < |x| < 1; any other mode adds none. The digits
// are the exact binary value rounded to the last decimal, exact ties to even; a negative value
// that rounds to zero is written without its sign. Very large
// magnitudes are still written in full fixed-point form; infinities and NaN as "inf", "-inf",
// "nan". Negative decimals count as 0.
std::string FormatNumber(double x, int decimals, int mode = 0);

// The parse of ParseNumber without range test: true with the value when text parses.
bool TryParseNumber(std::string_view text, double& value);

// As FormatNumber, but MissingValue is written as the number it is.
std::string FormatNumberPlain(double x, int decimals, int mode = 0);
// Appends FormatNumberPlain(x, decimals, mode) to out, without a string of its own.
void AppendNumberPlain(std::string& out, double x, int decimals, int mode = 0);

// The shortest fixed-point text that ParseNumber reads back as exactly x ("33.333333333333336",
// "25"); infinities and NaN as FormatNumber writes them.
std::string FormatNumberExact(double x);

}  // namespace pelvanor
