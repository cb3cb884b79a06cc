#pragma once
// Reading a text file as lines: line ends CR LF, LF or CR; no empty last line for a file that
// ends with a line end; a UTF-8 byte-order mark at the start is skipped. GUI-free; thread-safe
// for different files.

#include <string>
#include <string_view>
#include <vector>

#include "numerics/bounded_file.h"

namespace pelvanor {

// The text of fileName without a leading UTF-8 byte-order mark, read through BoundedFile with the
// bound maxBytes; its errors. text is unchanged on failure.
bool ReadTextFile(const std::string& fileName, std::uint64_t maxBytes, std::string& text, std::string& error);

// The lines of text without their line ends.
std::vector<std::string> SplitTextLines(std::string_view text);

// The lines of fileName without their line ends. False with error set ("Cannot open <file>",
// "Cannot read <file>: ...") when the file cannot be read or is larger than maxBytes; lines is
// then unchanged.
bool ReadTextLines(const std::string& fileName, std::vector<std::string>& lines, std::string& error,
                   std::uint64_t maxBytes = kDataFileBound);

}  // namespace pelvanor
