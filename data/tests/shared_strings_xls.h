#pragma once
// An .xls workbook (BIFF8 in a compound file) of one sheet whose cells all refer to a few shared
// strings, for the answer bound of the .xls reader (eight strings of 8,000 characters used by
// 30,000 cells make a file of about 500 KB whose cells hold 240 MB of text) and for its decoder of
// shared strings (a table of long strings, or one damaged by hand). Written by hand so that the
// tests need no spreadsheet program; xlrd reads it as it is meant.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data::test {

// Little-endian numbers and BIFF records appended to a byte string.
class BiffBytes {
 public:
  std::string bytes;

  void U8(std::uint32_t v) { bytes += static_cast<char>(v & 0xFF); }
  void U16(std::uint32_t v) { U8(v), U8(v >> 8); }
  void U32(std::uint32_t v) { U16(v), U16(v >> 16); }
  void Record(std::uint16_t type, const std::string& data) {
    U16(type), U16(static_cast<std::uint32_t>(data.size()));
    bytes += data;
  }
};

// The bytes of a record's data: numbers in order, as BiffBytes writes them.
inline std::string BiffData(std::initializer_list<std::pair<int, std::uint32_t>> fields) {
  BiffBytes b;
  for (const auto& [width, value] : fields) width == 1 ? b.U8(value) : width == 2 ? b.U16(value) : b.U32(value);
  return b.bytes;
}

// The data of the records of a shared string table (SST, then CONTINUE) that counts uses cells and
// count strings and holds strings, of one-byte characters: each string begins a record of its own
// and goes on in the next, after a byte of flags, where the record (8,224 bytes) is full.
inline std::vector<std::string> StringTableRecords(const std::vector<std::string>& strings, std::uint32_t uses,
                                                   std::uint32_t count) {
  constexpr std::size_t kRecordBytes = 8224;
  std::vector<std::string> records;
  for (std::size_t s = 0; s < strings.size(); ++s) {
    std::string record = (s == 0 ? BiffData({{4, uses}, {4, count}}) : std::string()) +
                         BiffData({{2, static_cast<std::uint32_t>(strings[s].size())}, {1, 0}});
    for (std::string_view rest = strings[s];; record = std::string(1, '\0')) {
      const std::size_t take = std::min(rest.size(), kRecordBytes - record.size());
      record += rest.substr(0, take);
      rest.remove_prefix(take);
      records.push_back(record);
      if (rest.empty()) break;
    }
  }
  return records;
}

// The workbook stream: globals (BOF, the sheet's entry, the shared string table of the records
// table, EOF) and a sheet of uses cells in rows of columns cells, cell k referring to string
// k % strings unless k is among the omitted, which are left empty.
inline std::string SharedStringsWorkbook(const std::vector<std::string>& table, std::uint32_t strings,
                                         std::uint32_t uses, std::uint32_t columns,
                                         const std::vector<std::uint32_t>& omitted = {}) {
  const auto bof = [](std::uint32_t kind) {
    return BiffData({{2, 0x0600}, {2, kind}, {2, 0x0DBB}, {2, 0x07CC}, {4, 0}, {4, 6}});
  };
  BiffBytes globals;
  globals.Record(0x0809, bof(0x0005));
  globals.Record(0x0042, BiffData({{2, 1200}}));  // CODEPAGE: UTF-16
  const std::size_t sheetOffsetAt = globals.bytes.size() + 4;
  globals.Record(0x0085, BiffData({{4, 0}, {1, 0}, {1, 0}, {1, 5}, {1, 0}}) + "sheet");  // BOUNDSHEET8
  for (std::size_t r = 0; r < table.size(); ++r) globals.Record(r == 0 ? 0x00FC : 0x003C, table[r]);
  globals.Record(0x000A, "");
  const std::uint32_t sheetOffset = static_cast<std::uint32_t>(globals.bytes.size());
  for (int i = 0; i < 4; ++i) globals.bytes[sheetOffsetAt + i] = static_cast<char>(sheetOffset >> (8 * i));
  BiffBytes sheet;
  sheet.Record(0x0809, bof(0x0010));
  const std::uint32_t rows = (uses + columns - 1) / columns;
  sheet.Record(0x0200, BiffData({{4, 0}, {4, rows}, {2, 0}, {2, std::min(uses, columns)}, {2, 0}}));  // DIMENSIONS
  for (std::uint32_t k = 0; k < uses; ++k)  // LABELSST
    if (std::find(omitted.begin(), omitted.end(), k) == omitted.end())
      sheet.Record(0x00FD, BiffData({{2, k / columns}, {2, k % columns}, {2, 0}, {4, k % strings}}));
  sheet.Record(0x000A, "");
  return globals.bytes + sheet.bytes;
}

// A compound file (version 3, sectors of 512 bytes) holding stream as its one stream "Workbook":
// the FAT sectors, one directory sector, then the stream's sectors. The stream must hold at least
// 4096 bytes (below that it would belong in the mini stream) and at most what 109 FAT sectors map.
inline std::string CompoundFile(const std::string& stream) {
  constexpr std::uint32_t kSector = 512, kEntries = kSector / 4, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE,
                          kFatSector = 0xFFFFFFFD;
  const std::uint32_t streamSectors = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
  std::uint32_t fatSectors = 1;
  while (fatSectors * kEntries < fatSectors + 1 + streamSectors) ++fatSectors;
  const std::uint32_t directory = fatSectors, first = fatSectors + 1;
  BiffBytes file;
  file.bytes = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0');
  file.U16(0x003E), file.U16(3), file.U16(0xFFFE), file.U16(9), file.U16(6);
  file.bytes += std::string(6, '\0');
  file.U32(0), file.U32(fatSectors), file.U32(directory), file.U32(0), file.U32(4096);
  file.U32(kEnd), file.U32(0), file.U32(kEnd), file.U32(0);
  for (std::uint32_t k = 0; k < 109; ++k) file.U32(k < fatSectors ? k : kFree);
  for (std::uint32_t s = 0; s < fatSectors * kEntries; ++s)
    file.U32(s < fatSectors ? kFatSector
             : s == directory ? kEnd
             : s < first || s >= first + streamSectors ? kFree
             : s + 1 < first + streamSectors ? s + 1
                                             : kEnd);
  const auto entry = [&file](const std::u16string& name, std::uint32_t type, std::uint32_t child, std::uint32_t start,
                             std::uint32_t size) {
    for (std::size_t k = 0; k < 32; ++k) file.U16(k < name.size() ? name[k] : 0);
    file.U16(name.empty() ? 0 : 2 * static_cast<std::uint32_t>(name.size() + 1));
    file.U8(type), file.U8(name.empty() ? 0 : 1);  // black
    file.U32(kFree), file.U32(kFree), file.U32(child);
    file.bytes += std::string(36, '\0');  // class id, state, times
    file.U32(start), file.U32(size), file.U32(0);
  };
  entry(u"Root Entry", 5, 1, kEnd, 0);
  entry(u"Workbook", 2, kFree, first, static_cast<std::uint32_t>(stream.size()));
  entry(u"", 0, kFree, 0, 0);
  entry(u"", 0, kFree, 0, 0);
  file.bytes += stream;
  file.bytes.resize(kSector * (1 + first + streamSectors), '\0');
  return file.bytes;
}

// Writes the workbook of SharedStringsWorkbook of the table of strings to path; its size in bytes.
inline std::uint64_t WriteSharedStringsXls(const std::string& path, const std::vector<std::string>& strings,
                                           std::uint32_t uses, std::uint32_t columns = 10,
                                           const std::vector<std::uint32_t>& omitted = {}) {
  const auto count = static_cast<std::uint32_t>(strings.size());
  const std::string file =
      CompoundFile(SharedStringsWorkbook(StringTableRecords(strings, uses, count), count, uses, columns, omitted));
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  return file.size();
}

// count strings of length characters, string s all of the letter 'a' + s % 26.
inline std::vector<std::string> LongStrings(std::size_t count, std::size_t length) {
  std::vector<std::string> strings;
  for (std::size_t s = 0; s < count; ++s) strings.emplace_back(length, static_cast<char>('a' + s % 26));
  return strings;
}

}  // namespace pelvanor::data::test
