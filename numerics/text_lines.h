#pragma once
// Reading a text file as lines: line ends CR LF, LF or CR; no empty last line for a file that
// ends with a line end; a UTF-8 byte-order mark at the start is skipped. GUI-free; thread-safe
// for different files.
//
// Every line becomes a std::string (32 bytes beside its text), so a file of bare line ends would
// cost 32 times its size: the lines are counted before any is made, and a file with more lines
// than its reader takes is refused.

#include <string>
#include <string_view>
#include <vector>

#include "numerics/bounded_file.h"

namespace pelvanor {

// The most lines a reader of data (kDataFileBound) takes: more than an import table can give
// (kMaxImportTableCells of two or more per row) or a model file of the largest model needs; their
// line objects take at most 512 MB. Palette, level and setting files (kSmallTextBound) take at
// most kMaxSmallTextLines.
inline constexpr std::size_t kMaxTextLines = 16'000'000;
inline constexpr std::size_t kMaxSmallTextLines = 1'000'000;

// The text of fileName without a leading UTF-8 byte-order mark, read through BoundedFile with the
// bound maxBytes; its errors. text is unchanged on failure.
bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error);

// The number of lines SplitTextLines makes of text.
std::size_t CountTextLines(std::string_view text);

// False with error "Cannot read <file>: more than <maxLines> lines" when text has more lines
// than maxLines.
bool CheckTextLineCount(std::string_view text, std::size_t maxLines, const std::string& fileName, std::string& error);

// The lines of text without their line ends.
std::vector<std::string> SplitTextLines(std::string_view text);

// The lines of fileName without their line ends. False with error set ("Cannot open <file>",
// "Cannot read <file>: ...") when the file cannot be read, is larger than maxBytes or has more
// than maxLines lines (counted before they are split); lines is then unchanged.
bool ReadTextLines(const std::string& fileName, std::vector<std::string>& lines, std::string& error,
                   std::uint64_t maxBytes = kDataFileBound, std::size_t maxLines = kMaxTextLines);

}  // namespace pelvanor
