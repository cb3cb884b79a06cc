#pragma once
// The shared strings of an .xls workbook (BIFF8) that libfreexl cannot read, and the workbook
// rewritten so that it can. The library takes the rest of a string that continues beyond its
// record from the next record alone, reading past it, so a string whose characters run over more
// than two records (a cell of more than about 16,400 one-byte or 8,200 two-byte characters, up to
// the 32,767 the format holds) was read wrongly or made it give up on the workbook. Such a
// workbook is given to the library with each shared string replaced by the decimal text of its
// index, the same workbook otherwise, in a compound file of its own; the strings are decoded here
// as the format lays them out, as xlrd reads them.
// The file is outside input: every size and offset is checked. Used in the .xls reader's child.

#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data {

// When the workbook stream of the compound file bytes holds a shared string whose characters run
// over more than two records: true, with strings every shared string of the workbook in UTF-8,
// by index, and rewritten the compound file to give the library in its place (its shared strings
// the decimal texts "0", "1", ... of their indexes). False, strings and rewritten unchanged, when
// the library reads the file as it is, or when the file is not laid out as this reading expects
// (the library then reads it, or refuses it, itself).
bool RewriteLongSharedStrings(std::string_view file, std::vector<std::string>& strings, std::string& rewritten);

}  // namespace pelvanor::data
