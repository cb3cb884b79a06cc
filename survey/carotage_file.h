#pragma once
// The borehole-log file (".crt"): double records, marker 153, 100 reserved values, a unit flag
// (1 metres, 123456789 older file in metres, anything else kilometres), the log count and one
// block per log. Strings are one character code 0..255 per record (Latin-1; the program's UTF-8
// text is converted, characters beyond Latin-1 written as "?").

#include <string>

#include "survey/borehole_values.h"

namespace pelvanor::survey {

// Writes the list to fileName by the rules of WriteFileAtomically. An empty Title is
// first set to the position's text (the record keeps it); a lithology column's samples are written
// from its Bottoms with value 0. False with error set when the file cannot be written.
bool SaveCarotageFile(const std::string& fileName, arcar& list, std::string& error);

// Reads the file into list, which then holds exactly the file's logs with their display values
// prepared. listForm turns column logs written per layer into the list form (false while the
// borehole editor holds the logs). A file that is not a borehole-log file, or is cut short, or
// holds counts or character codes that cannot be, is refused: false, list unchanged, error naming
// the file and why (for a ".las" file also where LAS curves are imported).
bool LoadCarotageFile(const std::string& fileName, arcar& list, bool listForm, std::string& error);

}  // namespace pelvanor::survey
