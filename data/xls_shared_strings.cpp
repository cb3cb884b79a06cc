#include "data/xls_shared_strings.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "numerics/utf8_text.h"

namespace pelvanor::data {
namespace {

constexpr std::string_view kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE, kNoEntry = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kDateMode = 0x0022, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD;
constexpr std::size_t kMaxRecordBytes = 8224;  // of a BIFF8 record's data

std::uint32_t U16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
void PutU16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& b, std::uint32_t v) { PutU16(b, v & 0xFFFF), PutU16(b, v >> 16); }

// How WorkbookStream found the workbook stream.
enum StreamRead { kRead, kNotLaidOutSo, kLooping };

// The stream named "Workbook" or "Book" among the entries of the first directory sector of a
// compound file, where the library looks for it; kNotLaidOutSo when the file is not laid out so,
// or the stream lies in the mini stream (under 4 KB, too small to hold a long string; its dates
// keep the library's texts); kLooping when its chain of sectors comes back to a sector it went
// through.
StreamRead WorkbookStream(std::string_view file, std::string& stream) {
  if (file.size() < 512 || !file.starts_with(kCompoundSignature)) return kNotLaidOutSo;
  const std::uint32_t shift = U16(file, 30);
  if (shift != 9 && shift != 12) return kNotLaidOutSo;
  const std::size_t sector = std::size_t{1} << shift;
  const auto at = [&](std::uint32_t s) -> std::optional<std::string_view> {
    const std::uint64_t begin = (std::uint64_t{s} + 1) * sector;
    if (begin + sector > file.size()) return std::nullopt;
    return file.substr(begin, sector);
  };
  // The sectors of the allocation table: 109 named in the header, the others in a chain of sectors
  // of names.
  const std::uint32_t fatSectors = U32(file, 44);
  if (fatSectors > file.size() / sector) return kNotLaidOutSo;
  std::vector<std::uint32_t> fatIds;
  for (std::size_t k = 0; k < 109 && fatIds.size() < fatSectors; ++k) fatIds.push_back(U32(file, 76 + 4 * k));
  std::uint32_t next = U32(file, 68);
  for (std::uint32_t d = 0; d < U32(file, 72) && fatIds.size() < fatSectors && d <= fatSectors; ++d) {
    const auto names = at(next);
    if (!names) return kNotLaidOutSo;
    for (std::size_t k = 0; k + 1 < sector / 4 && fatIds.size() < fatSectors; ++k) fatIds.push_back(U32(*names, 4 * k));
    next = U32(*names, sector - 4);
  }
  if (fatIds.size() != fatSectors) return kNotLaidOutSo;
  std::vector<std::uint32_t> fat;
  fat.reserve(fatIds.size() * (sector / 4));
  for (const std::uint32_t id : fatIds) {
    const auto entries = at(id);
    if (!entries) return kNotLaidOutSo;
    for (std::size_t k = 0; k < sector / 4; ++k) fat.push_back(U32(*entries, 4 * k));
  }
  const auto directory = at(U32(file, 48));
  if (!directory) return kNotLaidOutSo;
  for (std::size_t e = 0; e < sector / 128; ++e) {
    const std::string_view entry = directory->substr(128 * e, 128);
    const std::uint32_t nameBytes = std::min<std::uint32_t>(U16(entry, 64), 64);
    std::string name;
    for (std::size_t k = 0; k + 1 < nameBytes; k += 2)
      name += static_cast<char>(U16(entry, k) < 128 ? U16(entry, k) : '?');
    if (name != std::string_view("Workbook\0", 9) && name != std::string_view("Book\0", 5)) continue;
    const std::uint32_t size = U32(entry, 120);
    if (entry[66] != 2 || size < 4096 || size > file.size()) return kNotLaidOutSo;
    stream.clear();
    stream.reserve(size);
    std::vector<bool> passed(fat.size());
    for (std::uint32_t s = U32(entry, 116); stream.size() < size; s = fat[s]) {
      const auto data = s < fat.size() ? at(s) : std::nullopt;
      if (!data) return kNotLaidOutSo;
      if (passed[s]) return kLooping;
      passed[s] = true;
      stream.append(data->substr(0, std::min<std::size_t>(sector, size - stream.size())));
    }
    return kRead;
  }
  return kNotLaidOutSo;
}

// A BIFF record of the stream: its type and its data.
struct Record {
  std::uint32_t Type = 0;
  std::string_view Data;
};

// The record at at (within the stream), at moved past it; false when the stream ends before it.
bool NextRecord(std::string_view stream, std::size_t& at, Record& record) {
  if (stream.size() - at < 4) return false;
  const std::uint32_t size = U16(stream, at + 2);
  if (stream.size() - at - 4 < size) return false;
  record = {U16(stream, at), stream.substr(at + 4, size)};
  at += 4 + size;
  return true;
}

// The number of an RK value: a signed 30-bit integer, or the high 30 bits of a double; divided by
// 100 when its lowest bit is set.
double RkNumber(std::uint32_t rk) {
  const double number = rk & 2 ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                               : std::bit_cast<double>(std::uint64_t{rk & ~3u} << 32);
  return rk & 1 ? number / 100 : number;
}

// A cell's place in a sheet, in the order of rows and then columns.
std::uint64_t Place(std::uint32_t row, std::uint32_t column) { return std::uint64_t{row} << 32 | column; }

// Appends the UTF-8 form of UTF-16 code units; false for a lone surrogate.
bool AppendUtf16(const std::u16string& units, std::string& text) {
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t c = units[k];
    if (c >= 0xD800 && c < 0xDC00 && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      return false;
    AppendUtf8(text, c);
  }
  return true;
}

// The strings of a shared string table, its SST record's data and its CONTINUE records' data in
// records: each string a count of characters, option flags (two-byte characters, formatting runs,
// phonetic data) and the counts those flags announce, then its characters, which go on in the next
// record after a byte of flags of their own (the width of the characters in that record), then
// its runs and phonetic data, which go on in the next record without one. False when the table is
// damaged; misread tells whether the library misreads a string: its characters, runs or phonetic
// data run past the record after its first.
bool DecodeSharedStrings(const std::vector<std::string_view>& records, std::vector<std::string>& strings,
                         bool& misread) {
  std::size_t total = 0;
  for (const std::string_view r : records) total += r.size();
  if (records[0].size() < 8) return false;
  const std::uint32_t count = U32(records[0], 4);
  if (count > total / 3) return false;  // each string takes three bytes or more
  std::size_t r = 0, pos = 8;
  const auto nextRecord = [&] {
    pos = 0;
    return ++r < records.size();
  };
  const auto skip = [&](std::uint64_t n) {
    while (n > 0) {
      if (pos == records[r].size() && !nextRecord()) return false;
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, records[r].size() - pos));
      pos += step, n -= step;
    }
    return true;
  };
  strings.clear();
  strings.reserve(count);
  misread = false;
  std::u16string units;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (pos == records[r].size() && !nextRecord()) return false;
    std::string_view record = records[r];
    if (record.size() - pos < 3) return false;
    const std::uint32_t chars = U16(record, pos), options = static_cast<unsigned char>(record[pos + 2]);
    pos += 3;
    std::uint32_t runs = 0, phonetic = 0;
    if (options & 0x08) {
      if (record.size() - pos < 2) return false;
      runs = U16(record, pos), pos += 2;
    }
    if (options & 0x04) {
      if (record.size() - pos < 4) return false;
      phonetic = U32(record, pos), pos += 4;
    }
    const std::size_t first = r;
    bool wide = options & 0x01;
    units.clear();
    while (true) {
      const std::size_t available = wide ? (record.size() - pos) / 2 : record.size() - pos;
      const std::size_t take = std::min<std::size_t>(available, chars - units.size());
      for (std::size_t k = 0; k < take; ++k)
        units += static_cast<char16_t>(wide ? U16(record, pos + 2 * k) : static_cast<unsigned char>(record[pos + k]));
      pos += wide ? 2 * take : take;
      if (units.size() == chars) break;
      if (!nextRecord() || records[r].empty()) return false;
      record = records[r];
      wide = record[0] & 0x01;
      pos = 1;
    }
    std::string text;
    if (!skip(4 * std::uint64_t{runs}) || !skip(phonetic) || !AppendUtf16(units, text)) return false;
    misread = misread || r > first + 1;
    strings.push_back(std::move(text));
  }
  return true;
}

void AppendRecord(std::string& stream, std::uint16_t type, std::string_view data) {
  PutU16(stream, type), PutU16(stream, static_cast<std::uint32_t>(data.size()));
  stream += data;
}

// A shared string table of count strings "0", "1", ... (one byte a character), its total count of
// uses totalUses; no string is split, so a record that has no room for the next begins a CONTINUE.
std::string IndexStringTable(std::uint32_t totalUses, std::uint32_t count) {
  std::string records, data;
  PutU32(data, totalUses), PutU32(data, count);
  std::uint16_t type = kSst;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    if (data.size() + 3 + index.size() > kMaxRecordBytes) {
      AppendRecord(records, type, data);
      type = kContinue;
      data.clear();
    }
    PutU16(data, static_cast<std::uint32_t>(index.size()));
    data += '\0';
    data += index;
  }
  AppendRecord(records, type, data);
  return records;
}

// A compound file (version 4, sectors of 4 KB) holding stream as its one stream "Workbook": the
// allocation table's sectors, one directory sector, then the stream's; empty when 109 sectors of
// the table (457 MB) do not map it.
std::string CompoundFile(const std::string& stream) {
  constexpr std::uint32_t kSector = 4096, kEntries = kSector / 4;
  const auto streamSectors = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
  std::uint32_t fatSectors = 1;
  while (std::uint64_t{fatSectors} * kEntries < std::uint64_t{fatSectors} + 1 + streamSectors) ++fatSectors;
  if (fatSectors > 109) return {};
  const std::uint32_t directory = fatSectors, first = fatSectors + 1;
  std::string file(kCompoundSignature);
  file += std::string(16, '\0');
  PutU16(file, 0x003E), PutU16(file, 4), PutU16(file, 0xFFFE), PutU16(file, 12), PutU16(file, 6);
  file += std::string(6, '\0');
  PutU32(file, 1), PutU32(file, fatSectors), PutU32(file, directory), PutU32(file, 0), PutU32(file, 4096);
  PutU32(file, kEndOfChain), PutU32(file, 0), PutU32(file, kEndOfChain), PutU32(file, 0);
  for (std::uint32_t k = 0; k < 109; ++k) PutU32(file, k < fatSectors ? k : kNoEntry);
  file.resize(kSector, '\0');
  for (std::uint32_t s = 0; s < fatSectors * kEntries; ++s)
    PutU32(file, s < fatSectors                                ? kFatSector
                 : s == directory                              ? kEndOfChain
                 : s < first || s >= first + streamSectors     ? kNoEntry
                 : s + 1 < first + streamSectors               ? s + 1
                                                               : kEndOfChain);
  const auto entry = [&file](std::u16string_view name, char type, std::uint32_t child, std::uint32_t start,
                             std::uint32_t size) {
    for (std::size_t k = 0; k < 32; ++k) PutU16(file, k < name.size() ? name[k] : 0);
    PutU16(file, name.empty() ? 0 : 2 * static_cast<std::uint32_t>(name.size() + 1));
    file += type, file += static_cast<char>(name.empty() ? 0 : 1);  // black
    PutU32(file, kNoEntry), PutU32(file, kNoEntry), PutU32(file, child);
    file += std::string(36, '\0');  // class id, state, times
    PutU32(file, start), PutU32(file, size), PutU32(file, 0);
  };
  entry(u"Root Entry", 5, 1, kEndOfChain, 0);
  entry(u"Workbook", 2, kNoEntry, first, static_cast<std::uint32_t>(stream.size()));
  for (std::uint32_t e = 2; e < kSector / 128; ++e) entry(u"", 0, kNoEntry, 0, 0);
  file += stream;
  file.resize(std::size_t{kSector} * (1 + first + streamSectors), '\0');
  return file;
}

}  // namespace

XlsWorkbookStream::XlsWorkbookStream(std::string_view file) {
  const StreamRead read = WorkbookStream(file, stream_);
  looping_ = read == kLooping;
  if (read != kRead || !ReadGlobals()) stream_.clear();
}

// The workbook globals, from their BIFF8 BOF to their EOF: where the shared string table and its
// CONTINUE records lie, where the sheets' offsets are kept, and the date system; false when the
// stream does not begin with them.
bool XlsWorkbookStream::ReadGlobals() {
  std::size_t at = 0;
  Record record;
  if (!NextRecord(stream_, at, record) || record.Type != kBof || record.Data.size() < 4 ||
      U16(record.Data, 0) != 0x0600)
    return false;
  daysTo1900_ = 0;
  while (true) {
    const std::size_t begin = at;
    if (!NextRecord(stream_, at, record)) return false;
    const std::size_t size = record.Data.size();
    if (record.Type == kSst && sstBegin_ == 0) sstBegin_ = begin;
    else if (sstBegin_ > 0 && sstEnd_ == 0 && record.Type != kContinue) sstEnd_ = begin;
    if (record.Type == kBoundSheet) sheets_.push_back(size >= 4 ? begin + 4 : std::string::npos);
    // 0 for the 1900 date system, 1 for the 1904 one, whose serials lack 1462 days.
    if (record.Type == kDateMode)
      daysTo1900_ = size < 2 || U16(record.Data, 0) > 1 ? std::nullopt : std::optional(1462.0 * U16(record.Data, 0));
    if (record.Type == kEof) return true;
  }
}

SharedStringsRewrite XlsWorkbookStream::RewriteLongSharedStrings(std::vector<std::string>& strings,
                                                                 std::string& rewritten) const {
  using enum SharedStringsRewrite;
  if (stream_.empty()) return looping_ ? kDamaged : kNotNeeded;
  if (sstBegin_ == 0) return kNotNeeded;
  std::vector<std::string_view> sst;
  Record record;
  for (std::size_t at = sstBegin_; at < sstEnd_ && NextRecord(stream_, at, record);) sst.push_back(record.Data);
  bool misread = false;
  std::vector<std::string> decoded;
  if (!DecodeSharedStrings(sst, decoded, misread)) return kDamaged;
  if (!misread) return kNotNeeded;
  // The stream with the table of indexes, the offsets of the sheets (which follow the globals)
  // moved by as much as the table's size changed.
  const std::string table = IndexStringTable(U32(sst[0], 0), static_cast<std::uint32_t>(decoded.size()));
  const std::int64_t moved = static_cast<std::int64_t>(table.size()) - static_cast<std::int64_t>(sstEnd_ - sstBegin_);
  std::string stream;
  stream.reserve(stream_.size() - (sstEnd_ - sstBegin_) + table.size());
  stream.append(stream_, 0, sstBegin_).append(table).append(stream_, sstEnd_);
  for (const std::size_t entry : sheets_) {
    if (entry == std::string::npos) continue;
    const auto place = static_cast<std::size_t>(static_cast<std::int64_t>(entry) + (entry < sstBegin_ ? 0 : moved));
    const std::int64_t sheet = U32(stream, place);
    if (sheet < static_cast<std::int64_t>(sstEnd_)) return kNotNeeded;
    std::string offset;
    PutU32(offset, static_cast<std::uint32_t>(sheet + moved));
    stream.replace(place, 4, offset);
  }
  // A stream of 4 KB or less would be looked for in the mini stream; zeros end a stream as its EOF.
  if (stream.size() <= 4096) stream.resize(8192, '\0');
  std::string compound = CompoundFile(stream);
  if (compound.empty()) return kNotNeeded;
  strings = std::move(decoded);
  rewritten = std::move(compound);
  return kRewritten;
}

SheetDateNumbers XlsWorkbookStream::DateNumbers(std::size_t sheet, const DatedCell& dated) const {
  SheetDateNumbers numbers;
  if (stream_.empty() || !daysTo1900_ || sheet >= sheets_.size() || sheets_[sheet] == std::string::npos)
    return numbers;
  std::size_t at = U32(stream_, sheets_[sheet]);
  Record record;
  if (at >= stream_.size() || !NextRecord(stream_, at, record) || record.Type != kBof) return numbers;
  std::vector<SheetDateNumbers::Cell>& cells = numbers.cells_;
  const auto take = [&](std::uint32_t row, std::uint32_t column, double number) {
    if (dated(row, column)) cells.push_back({Place(row, column), number + *daysTo1900_});
  };
  while (NextRecord(stream_, at, record) && record.Type != kEof) {
    const std::string_view data = record.Data;
    if (record.Type == kNumber && data.size() >= 14)
      take(U16(data, 0), U16(data, 2), std::bit_cast<double>(U32(data, 6) | std::uint64_t{U32(data, 10)} << 32));
    else if (record.Type == kRk && data.size() >= 10)
      take(U16(data, 0), U16(data, 2), RkNumber(U32(data, 6)));
    // A MULRK's row and first column, its cells' styles and RK values, then its last column.
    else if (record.Type == kMulRk && data.size() >= 4)
      for (std::size_t k = 4, column = U16(data, 2); k + 6 < data.size(); k += 6, ++column)
        take(U16(data, 0), static_cast<std::uint16_t>(column), RkNumber(U32(data, k + 2)));
  }
  // The last record of a place is the one the library keeps.
  std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.Place < b.Place; });
  const auto samePlace = [](const auto& a, const auto& b) { return a.Place == b.Place; };
  cells.erase(cells.begin(), std::unique(cells.rbegin(), cells.rend(), samePlace).base());
  return numbers;
}

std::optional<double> SheetDateNumbers::At(std::uint32_t row, std::uint32_t column) const {
  const std::uint64_t place = Place(row, column);
  const auto cell = std::lower_bound(cells_.begin(), cells_.end(), place,
                                     [](const Cell& c, std::uint64_t p) { return c.Place < p; });
  return cell != cells_.end() && cell->Place == place ? std::optional(cell->Number) : std::nullopt;
}

}  // namespace pelvanor::data
