#pragma once
// The shared strings of an .xls workbook (BIFF8) that libfreexl cannot read, and the workbook
// rewritten so that it can. The library takes the rest of a string that continues beyond its
// record from the next record alone, and skips the string's formatting runs and phonetic data
// only as far as that next record, so a string whose characters, runs or phonetic data run past
// the record after its first (a cell of more than about 16,400 one-byte or 8,200 two-byte
// characters, up to the 32,767 the format holds, or a shorter one whose runs or phonetic data
// reach a third record) was read wrongly, lost the strings after it or made it give up on the
// workbook. Such a workbook is given to the library with each shared string replaced by the
// decimal text of its index, the same workbook otherwise, in a compound file of its own; the
// strings are decoded here as the format lays them out, as xlrd reads them, each continuation of
// a string's characters in the width its own record's flags give.
// The file is outside input: every size and offset is checked. Used in the .xls reader's child.

#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data {

// What RewriteLongSharedStrings makes of a workbook.
enum class SharedStringsRewrite {
  // The library reads the file as it is, or the file is not laid out as this reading expects (the
  // library then reads it, or refuses it, itself).
  kNotNeeded,
  // The workbook holds a string the library misreads: strings and rewritten are set.
  kRewritten,
  // The sectors of the workbook stream chain in a loop, or its shared string table cannot be read
  // as xlrd reads it (it ends before the strings it counts, a string goes on in an empty record,
  // a lone surrogate...): the file is damaged.
  kDamaged,
};

// Decodes the shared strings of the compound file bytes. When the workbook holds a string the
// library misreads (its characters, runs or phonetic data running past the record after its
// first): kRewritten, with strings every shared string of the workbook in UTF-8, by index, and
// rewritten the compound file to give the library in its place (its shared strings the decimal
// texts "0", "1", ... of their indexes). Otherwise strings and rewritten are left unchanged.
SharedStringsRewrite RewriteLongSharedStrings(std::string_view file, std::vector<std::string>& strings,
                                              std::string& rewritten);

}  // namespace pelvanor::data
