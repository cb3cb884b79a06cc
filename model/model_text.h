#pragma once
// Shared text handling of the model files: reading a file as lower-cased lines, the number
// forms they are written in, and writing a file through a temporary name.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/arrays.h"
#include "numerics/text_lines.h"

namespace pelvanor::model {

// The lines of a file, lower-cased (ASCII), without their line ends (CR LF, LF or CR); the text
// is lower-cased once, in place, before its lines are indexed. False with error set when the file
// cannot be read (BoundedFile, kDataFileBound) or holds more than kMaxTextLines lines.
bool ReadLowerCaseLines(const std::string& fileName, TextLines& lines, std::string& error);

// The unit of the first line containing "units" (its last word); "m" when there is none or
// that line is the last line of the file.
std::string UnitOfLines(const TextLines& lines);

// Coordinate factor of a unit: 1 for "m", 1000 for any other (kilometres).
double UnitFactor(const std::string& unit);

// Each value in the 23-character exponent form followed by one blank.
std::string LongReals(const arofdoubleM& values);

// The shortest fixed-point text that reads back as exactly x ("0" for zero).
std::string ExactFixed(double x);

// True when the (lower-cased) line holds the keyword anywhere.
inline bool HasKeyword(std::string_view line, const char* keyword) { return line.find(keyword) != std::string_view::npos; }

// A count read from a file: true with count when v is a whole number in lo..hi.
bool CountOf(double v, long long lo, long long hi, long long& count);

// The last non-empty word of a line; the words are walked, not copied.
std::string LastWord(std::string_view line);

// The message of a damaged model file: "The model file is damaged: <fileName>: " + why.
std::string DamagedFile(const std::string& fileName, const std::string& why);

// Sets error to why and returns false, for the readers' early exits (the reader then names the
// file by DamagedFile).
bool FailBecause(std::string& error, const std::string& why);

// True when the (lower-cased) line holds a keyword of the model files: a heading, never a line of
// numbers.
bool IsHeadingLine(std::string_view line);

// Checks the count lines after the heading at l that make up a block (what names it in the
// reason: "value block 2"): false with the reason when the file ends inside the block or a heading
// stands where one of its lines should be (a line missing, the next heading read as numbers).
bool BlockLinesPresent(const TextLines& lines, std::size_t l, long long count, const std::string& what,
                       std::string& error);

// Reads a "paramnumb" line (the first count only: hasParamCount, paramCount from its last
// number) or a "paramname" line (names[n] = its last word, n its first number). True when the
// line is either of them, whether or not its numbers read. Only the numbers and the word wanted
// are kept, however long the line.
bool ReadParameterLine(std::string_view line, bool& hasParamCount, int& paramCount, std::map<int, std::string>& names);

// False with the damaged-file error when a value block numbered 1 to the "paramnumb" count is
// missing, as in a file cut short; true when the file declares no count.
template <class BlockMap>
bool EveryDeclaredBlockPresent(bool hasParamCount, int paramCount, const BlockMap& blocks, std::string& error) {
  for (int n = 1; hasParamCount && n <= paramCount; ++n)
    if (!blocks.contains(n))
      return FailBecause(error, "\"paramnumb\" declares " + std::to_string(paramCount) + " value blocks, block " +
                                    std::to_string(n) + " is missing.");
  return true;
}

// value = the first number of the line; value untouched when the line holds none.
void ReadFirstNumber(std::string_view line, double& value);

// True when the line at holds count numbers or more; numbers = the first count of them (the rest
// of the line is not read).
bool HasValues(const TextLines& lines, std::size_t at, std::size_t count, arofdoubleM& numbers);

// The reason for a line of numbers cut short or emptied: "line <at + 1> (<what>) holds <held> of
// its <count> values."
std::string ShortLine(std::size_t at, const std::string& what, std::size_t held, std::size_t count);

// The "parammin" or "parammax" heading at l and its block of limits, one line per column of rows
// values: not kept, but every line must be there (BlockLinesPresent) and hold its rows values
// (HasValues, else ShortLine), so that a file cut inside it is refused; l moves to the block's
// last line.
bool SkipLimitBlock(const TextLines& lines, std::size_t& l, long long columns, std::size_t rows, std::string& error);

// The heading lines of parameter block sn: "paramname sn : name" and "islog sn : no", CR LF each.
std::string ParameterHeading(const std::string& sn, const std::string& name);

// LongReals of the lower (bound 0) or upper (bound 1) limits of a column of (lower, upper) pairs.
std::string LimitReals(const arofcomplexM& column, int bound);

// "software: " line content for a program file name: its extension replaced by "." ("Pelvanor"
// gives "Pelvanor.").
std::string SoftwareLine(const std::string& programFileName);

}  // namespace pelvanor::model
