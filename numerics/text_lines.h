#pragma once
// Reading a text file as lines: line ends CR LF, LF or CR; no empty last line for a file that
// ends with a line end. GUI-free; thread-safe for different files.

#include <string>
#include <vector>

namespace pelvanor {

// The lines of fileName without their line ends. False with error set ("Cannot open <file>",
// "Cannot read <file>") when the file cannot be read; lines is then unchanged.
bool ReadTextLines(const std::string& fileName, std::vector<std::string>& lines, std::string& error);

}  // namespace pelvanor
