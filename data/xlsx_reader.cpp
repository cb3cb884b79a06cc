#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>

#include "data/sheet_cells.h"
#include "data/spreadsheet_reader.h"
#include "numerics/bounded_file.h"
#include "numerics/forked_read.h"

// The parts of the package are read as streams: libzip unpacks a part a block at a time and expat
// parses each block as it comes, so the reader holds the cells it keeps and a block, never a part
// or a document tree of it. What it holds, expat's memory included, is charged against the memory
// rule of the file (ReaderMemoryBytes with the largest table), so a package that would make it
// hold more is refused as soon as that shows.

namespace pelvanor::data {
namespace {

struct ZipClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipClose>;

struct ZipFileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// The refusal of a read whose charge refused what it would hold.
std::string MemoryRefusal(const MemoryCharge& charge) {
  return "the .xlsx spreadsheet cannot be read: " + OutOfMemoryReason(charge.Bound());
}

// expat takes its memory through the functions below, charged to the read parsing on this thread,
// so that no part makes the parser hold more than the read may (names by the million, a huge tag).
// Each block keeps its size in a head before it.
class ParserCharge {
 public:
  // Makes charge the charge of expat's memory on this thread while this lives.
  explicit ParserCharge(MemoryCharge& charge) : charge_(charge), previous_(current) { current = this; }
  ~ParserCharge() { current = previous_; }
  ParserCharge(const ParserCharge&) = delete;
  ParserCharge& operator=(const ParserCharge&) = delete;

  static bool Take(std::size_t bytes) { return current->charge_.Take(bytes) || (current->refused_ = true, false); }
  static void Give(std::size_t bytes) { current->charge_.Give(bytes); }
  // Whether a block was refused to expat.
  bool Refused() const { return refused_; }

 private:
  static thread_local ParserCharge* current;
  MemoryCharge& charge_;
  ParserCharge* previous_;
  bool refused_ = false;
};

thread_local ParserCharge* ParserCharge::current = nullptr;

constexpr std::size_t kBlockHead = alignof(std::max_align_t);

std::size_t BlockBytes(void* data) {
  std::size_t bytes = 0;
  std::memcpy(&bytes, static_cast<char*>(data) - kBlockHead, sizeof bytes);
  return bytes;
}

void* ChargedRealloc(void* data, std::size_t bytes) {
  // The old block is held while it moves, so the new one is charged in full first.
  if (bytes > std::numeric_limits<std::size_t>::max() / 2 || !ParserCharge::Take(HeapBytes(bytes + kBlockHead)))
    return nullptr;
  const std::size_t old = data ? HeapBytes(BlockBytes(data) + kBlockHead) : 0;
  auto* block =
      static_cast<char*>(std::realloc(data ? static_cast<char*>(data) - kBlockHead : nullptr, bytes + kBlockHead));
  if (!block) {
    ParserCharge::Give(HeapBytes(bytes + kBlockHead));
    return nullptr;
  }
  ParserCharge::Give(old);
  std::memcpy(block, &bytes, sizeof bytes);
  return block + kBlockHead;
}

void* ChargedMalloc(std::size_t bytes) { return ChargedRealloc(nullptr, bytes); }

void ChargedFree(void* data) {
  if (!data) return;
  ParserCharge::Give(HeapBytes(BlockBytes(data) + kBlockHead));
  std::free(static_cast<char*>(data) - kBlockHead);
}

const XML_Memory_Handling_Suite kChargedMemory{ChargedMalloc, ChargedRealloc, ChargedFree};

// Element or attribute name without its namespace prefix.
std::string_view Local(const char* name) {
  std::string_view s(name);
  const auto colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// The value of the attribute of that name among expat's name and value pairs; nullptr when absent.
const char* Attribute(const char** attributes, std::string_view name) {
  for (; attributes[0]; attributes += 2)
    if (name == attributes[0]) return attributes[1];
  return nullptr;
}

// The whole number a value or an attribute gives, as openpyxl's int() reads it: digits, after a
// "+" or not, blanks around them allowed; false, value unchanged, when it gives none (a "-" too).
bool WholeNumber(std::string_view text, std::size_t& value) {
  const auto start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  const char* end = text.data() + text.find_last_not_of(" \t\r\n") + 1;
  const char* digits = text.data() + start + (text[start] == '+' ? 1 : 0);
  std::size_t number = 0;
  const auto result = std::from_chars(digits, end, number);
  if (result.ec != std::errc() || result.ptr != end) return false;
  value = number;
  return true;
}

// What a part's elements are taken into, as expat reads them. depth is 1 for the root element. A
// part that must end its read early (a bound, a cancel) sets Stopped to the reason.
class XmlPart {
 public:
  virtual ~XmlPart() = default;
  virtual void Start(int depth, std::string_view name, const char** attributes) = 0;
  virtual void End(int depth, std::string_view name) = 0;
  virtual void Text(std::string_view) {}
  std::string Stopped;
};

enum class PartEnd {
  kRead,
  kAbsent,      // no such part
  kTooLarge,    // a part beyond kMaxSpreadsheetPartBytes
  kUnreadable,  // the package fails to unpack it (a CRC that fails), or it unpacks to another size than it states
  kMalformed,   // no well-formed XML, or XML that declares entities
  kStopped,     // the part stopped the read; its Stopped says why
};

struct ParseState {
  XML_Parser parser;
  XmlPart& part;
  int depth = 0;
  bool declaresEntities = false;
  XML_Index eventEnd = 0;  // where the part's last element or text reported ends
};

// Notes where the event being reported ends.
void Reported(ParseState& state) {
  state.eventEnd = XML_GetCurrentByteIndex(state.parser) + XML_GetCurrentByteCount(state.parser);
}

std::string TooLongTag() {
  return "a part of the spreadsheet holds a tag or comment of more than " + std::to_string(kMaxSpreadsheetTagBytes) +
         " bytes";
}

std::string TooDeep() {
  return "a part of the spreadsheet nests its elements more than " + std::to_string(kMaxSpreadsheetXmlDepth) +
         " levels deep";
}

// The refusal of a text (a cell's, or a shared string) beyond kMaxSpreadsheetTextBytes.
std::string TooLongText(const std::string& where) {
  return where + " holds more than " + std::to_string(kMaxSpreadsheetTextBytes) + " bytes of text";
}

void StopIfAsked(ParseState& state) {
  if (!state.part.Stopped.empty()) XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  Reported(state);
  if (++state.depth > kMaxSpreadsheetXmlDepth) state.part.Stopped = TooDeep();
  else state.part.Start(state.depth, Local(name), attributes);
  StopIfAsked(state);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  Reported(state);
  state.part.End(state.depth--, Local(name));
  StopIfAsked(state);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ParseState*>(data);
  Reported(state);
  state.part.Text({text, static_cast<std::size_t>(length)});
  StopIfAsked(state);
}

// Entities are refused, so that no part expands to more than it holds.
void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                      const XML_Char*, const XML_Char*) {
  auto& state = *static_cast<ParseState*>(data);
  state.declaresEntities = true;
  XML_StopParser(state.parser, XML_FALSE);
}

// The package being read: its archive, the charge of all the read holds, the read's progress, and
// what its parts may still unpack to together (kMaxSpreadsheetUnpackedBytes).
struct Package {
  zip_t* archive;
  MemoryCharge& charge;
  const ReadProgress& progress;
  std::uint64_t unpackLeft = kMaxSpreadsheetUnpackedBytes;
  bool unpackRefused = false;  // a part was refused for passing unpackLeft
};

std::string TooMuchUnpacked() {
  return "the parts of the spreadsheet unpack to more than " + std::to_string(kMaxSpreadsheetUnpackedBytes >> 20) +
         " MB together";
}

// Unpacks the part called name block by block into part through expat, whose memory is charged to
// the package's charge, its stated size taken from what the package may still unpack. The read's
// progress is told the share of the part read as it starts and after each block, so that a cancel
// stops any part.
PartEnd ParsePart(Package& package, const std::string& name, XmlPart& part) {
  zip_t* archive = package.archive;
  MemoryCharge& charge = package.charge;
  zip_stat_t st;
  zip_stat_init(&st);
  if (name.empty() || zip_stat(archive, name.c_str(), 0, &st) != 0) return PartEnd::kAbsent;
  if (!(st.valid & ZIP_STAT_SIZE)) return PartEnd::kUnreadable;
  if (st.size > kMaxSpreadsheetPartBytes) return PartEnd::kTooLarge;
  // The read holds the part to its stated size, so what is taken here bounds what it unpacks.
  if (st.size > package.unpackLeft) {
    package.unpackRefused = true;
    part.Stopped = TooMuchUnpacked();
    return PartEnd::kStopped;
  }
  package.unpackLeft -= st.size;
  if (!ContinueRead(package.progress, 0.0, part.Stopped)) return PartEnd::kStopped;
  const ParserCharge charged(charge);
  const std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen(archive, name.c_str(), 0));
  const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate_MM(nullptr, &kChargedMemory, nullptr));
  const auto refused = [&] {
    part.Stopped = MemoryRefusal(charge);
    return PartEnd::kStopped;
  };
  if (!parser && charged.Refused()) return refused();
  if (!file || !parser) return PartEnd::kUnreadable;
  ParseState state{parser.get(), part};
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetEntityDeclHandler(parser.get(), OnEntity);
  std::unique_ptr<char[]> block(new char[1 << 16]);
  zip_uint64_t total = 0;
  while (true) {
    const zip_int64_t n = zip_fread(file.get(), block.get(), 1 << 16);
    // A part that unpacks to more, or less, than its stated size is refused rather than cut.
    if (n < 0 || (total += static_cast<zip_uint64_t>(n)) > st.size || (n == 0 && total != st.size))
      return PartEnd::kUnreadable;
    if (XML_Parse(parser.get(), block.get(), static_cast<int>(n), n == 0) != XML_STATUS_OK) {
      if (charged.Refused()) return refused();
      return !part.Stopped.empty() && !state.declaresEntities ? PartEnd::kStopped : PartEnd::kMalformed;
    }
    if (n == 0) return PartEnd::kRead;
    // expat holds what follows its last report until the tag or comment there ends, and scans it
    // again with each block.
    if (total - static_cast<zip_uint64_t>(state.eventEnd) > kMaxSpreadsheetTagBytes) {
      part.Stopped = TooLongTag();
      return PartEnd::kStopped;
    }
    if (!ContinueRead(package.progress, static_cast<double>(total) / static_cast<double>(st.size), part.Stopped))
      return PartEnd::kStopped;
  }
}

// The text of string items (<si> of the shared strings, <is> of a cell) at depth itemDepth: their
// <t>, or their runs' <t> joined (phonetic runs left out), up to kMaxSpreadsheetTextBytes.
class ItemText {
 public:
  explicit ItemText(int itemDepth) : depth_(itemDepth) {}
  void Start(int depth, std::string_view name) {
    if (depth == depth_ + 1) {
      collecting_ = name == "t";
      inRun_ = name == "r";
      runTextSeen_ = false;
    } else if (depth == depth_ + 2 && inRun_ && name == "t" && !runTextSeen_) {
      collecting_ = runTextSeen_ = true;
    }
  }
  void End(int depth) {
    if (depth == depth_ + 1) inRun_ = false;
    if (depth <= depth_ + 2) collecting_ = false;
  }
  // False when the text would pass kMaxSpreadsheetTextBytes.
  bool Text(std::string_view text) {
    if (!collecting_) return true;
    if (text.size() > kMaxSpreadsheetTextBytes - text_.size()) return false;
    text_ += text;
    return true;
  }
  std::string Take() { return std::move(text_); }
  void Clear() { text_.clear(); }

 private:
  int depth_;
  bool collecting_ = false, inRun_ = false, runTextSeen_ = false;
  std::string text_;
};

// The shared strings part: one text per <si>.
class SharedStrings : public XmlPart {
 public:
  explicit SharedStrings(MemoryCharge& charge) : Items(charge), charge_(charge) {}
  void Start(int depth, std::string_view name, const char**) override {
    if (depth == 2) {
      inItem_ = name == "si";
      item_.Clear();
    } else if (inItem_) {
      item_.Start(depth, name);
    }
  }
  void End(int depth, std::string_view) override {
    if (depth == 2 && inItem_) {
      if (!Items.Add(item_.Take())) Stopped = MemoryRefusal(charge_);
      inItem_ = false;
    } else if (inItem_) {
      item_.End(depth);
    }
  }
  void Text(std::string_view text) override {
    if (!item_.Text(text)) Stopped = TooLongText("shared string " + std::to_string(Items.size() + 1));
  }
  TextPool Items;

 private:
  MemoryCharge& charge_;
  bool inItem_ = false;
  ItemText item_{2};
};

struct Sheet {
  std::string Name;
  std::string Part;  // "xl/worksheets/sheet1.xml"; empty when the workbook names no readable part
};

// What an item of a list or map holds besides its texts: its record twice (the list's growth) or
// its node (the map's links).
constexpr std::size_t kHeldItemBytes = 2 * sizeof(Sheet);
static_assert(kHeldItemBytes >= HeapBytes(4 * sizeof(void*) + sizeof(std::pair<const std::string, std::string>)));

// The workbook's <sheet> elements of its first <sheets>: name and relationship id; and its date
// system.
class WorkbookSheets : public XmlPart {
 public:
  explicit WorkbookSheets(MemoryCharge& charge) : held_(charge) {}
  void Start(int depth, std::string_view name, const char** attributes) override {
    if (depth == 2 && name == "workbookPr") {
      const char* date1904 = Attribute(attributes, "date1904");
      Date1904 = date1904 && (std::string_view(date1904) == "1" || std::string_view(date1904) == "true");
    }
    if (depth == 2 && name == "sheets" && !seen_) inSheets_ = seen_ = true;
    if (depth != 3 || !inSheets_ || name != "sheet") return;
    const char* sheetName = Attribute(attributes, "name");
    std::string id;
    for (const char** a = attributes; a[0]; a += 2)
      if (Local(a[0]) == "id" && std::string_view(a[0]) != "id") id = a[1];
    Sheet sheet{sheetName ? sheetName : "", std::move(id)};
    if (!held_.Take(kHeldItemBytes + StringHeapBytes(sheet.Name.size()) + StringHeapBytes(sheet.Part.size())))
      Stopped = MemoryRefusal(held_.Charge());
    else Sheets.push_back(std::move(sheet));
  }
  void End(int depth, std::string_view) override {
    if (depth == 2) inSheets_ = false;
  }
  std::vector<Sheet> Sheets;  // Part holds the relationship id until the relationships are read
  bool Date1904 = false;      // its serial numbers count days from 1904-01-01, not 1899-12-30

 private:
  ChargedItems held_;
  bool inSheets_ = false, seen_ = false;
};

// The part a target of the workbook's relationships names, as a path from the workbook's folder
// "xl" ("/xl/a.xml", "a.xml", "./a.xml" and "../xl/a.xml" all name "xl/a.xml"); empty when it
// climbs above the package's root.
std::string TargetPart(std::string_view target) {
  std::string part = target.starts_with('/') ? "" : "xl";
  for (std::size_t at = 0; at <= target.size();) {
    const std::size_t end = std::min(target.find('/', at), target.size());
    const std::string_view segment = target.substr(at, end - at);
    if (segment == "..") {
      if (part.empty()) return {};
      const auto slash = part.rfind('/');
      part.erase(slash == std::string::npos ? 0 : slash);
    } else if (!segment.empty() && segment != ".") {
      if (!part.empty()) part += '/';
      part += segment;
    }
    at = end + 1;
  }
  return part;
}

// The workbook's relationships: the part each id names, and the parts of the shared strings and the
// styles.
class Relationships : public XmlPart {
 public:
  explicit Relationships(MemoryCharge& charge) : held_(charge) {}
  void Start(int depth, std::string_view name, const char** attributes) override {
    if (depth != 2 || name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* target = Attribute(attributes, "Target");
    const char* type = Attribute(attributes, "Type");
    const char* mode = Attribute(attributes, "TargetMode");
    if (!target || (mode && std::string_view(mode) == "External")) return;
    std::string part = TargetPart(target);
    if (part.empty()) return;
    if (!held_.Take(kHeldItemBytes + StringHeapBytes(id ? std::strlen(id) : 0) + StringHeapBytes(part.size()))) {
      Stopped = MemoryRefusal(held_.Charge());
    } else if (type && std::string_view(type).ends_with("/sharedStrings")) {
      if (!sharedNamed_) SharedStrings = std::move(part);
      sharedNamed_ = true;
    } else if (type && std::string_view(type).ends_with("/styles")) {
      if (!stylesNamed_) Styles = std::move(part);
      stylesNamed_ = true;
    } else {
      Targets[id ? id : ""] = std::move(part);
    }
  }
  void End(int, std::string_view) override {}
  std::map<std::string, std::string> Targets;
  // Where the first relationship of their type says the shared strings and the styles are, else
  // where spreadsheet programs keep them.
  std::string SharedStrings = "xl/sharedStrings.xml", Styles = "xl/styles.xml";

 private:
  ChargedItems held_;
  bool sharedNamed_ = false, stylesNamed_ = false;
};

// The package's content types: the part the first Override of the shared strings' type names.
class ContentTypes : public XmlPart {
 public:
  explicit ContentTypes(MemoryCharge& charge) : held_(charge) {}
  void Start(int depth, std::string_view name, const char** attributes) override {
    if (depth != 2 || name != "Override" || named_) return;
    const char* type = Attribute(attributes, "ContentType");
    const char* part = Attribute(attributes, "PartName");
    if (!type || !part ||
        std::string_view(type) != "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml")
      return;
    named_ = true;
    SharedStrings = TargetPart(part);
    if (!held_.Take(StringHeapBytes(SharedStrings.size()))) Stopped = MemoryRefusal(held_.Charge());
  }
  void End(int, std::string_view) override {}
  std::string SharedStrings;  // empty when none is named

 private:
  ChargedItems held_;
  bool named_ = false;
};

// Whether text starts with what follows the "[" of a bracketed time: "h]", "hh]", "m]", "mm]", "s]"
// or "ss]", in lower case or, when anyCase, in either.
bool StartsWithTimeUnit(std::string_view text, bool anyCase) {
  const std::size_t letters = text.find_first_not_of(anyCase ? "hmsHMS" : "hms");
  if (letters == 0 || letters > 2 || text[letters] != ']') return false;
  return letters == 1 || (text[0] | 0x20) == (text[1] | 0x20);
}

// Whether a number format code shows a date or a time, as openpyxl decides: in its first section,
// with quoted texts and bracketed parts (but [h], [hh], [m], [mm], [s] and [ss]) left out, a letter
// of d, m, h, y or s in either case after a character that is no backslash.
bool DateFormatCode(std::string_view code) {
  code = code.substr(0, code.find(';'));
  const std::size_t lastClose = code.rfind(']');
  char previous = 0;  // the last character kept; 0 before the first
  for (std::size_t at = 0; at < code.size(); ++at) {
    if (code[at] == '"') {
      const std::size_t close = code.find_first_of("\"\n", at + 1);
      if (close != std::string_view::npos && code[close] == '"') {
        at = close;
        continue;
      }
    } else if (code[at] == '[' && lastClose != std::string_view::npos && lastClose > at &&
               !StartsWithTimeUnit(code.substr(at + 1), false)) {
      at = code.find(']', at + 1);
      continue;
    }
    if (previous != 0 && previous != '\\' && std::string_view("dmhysDMHYS").find(code[at]) != std::string_view::npos)
      return true;
    previous = code[at];
  }
  return false;
}

// Whether a number format code shows a duration ([h]:mm:ss), which is no date: its first section
// holds [h], [hh], [m], [mm], [s] or [ss] in either case.
bool DurationFormatCode(std::string_view code) {
  code = code.substr(0, code.find(';'));
  for (std::size_t at = code.find('['); at != std::string_view::npos; at = code.find('[', at + 1))
    if (StartsWithTimeUnit(code.substr(at + 1), true)) return true;
  return false;
}

// Whether a built-in number format shows a date or a time: 14 to 22, 45 and 47 (46, [h]:mm:ss,
// shows a duration).
bool BuiltinDateFormat(std::size_t id) { return (id >= 14 && id <= 22) || id == 45 || id == 47; }

// The styles part: which cell styles (<xf> of <cellXfs>, by index) show their number as a date or a
// time, by their number format: one of the <numFmts> before them, else a built-in one.
class DateStyles : public XmlPart {
 public:
  explicit DateStyles(MemoryCharge& charge) : formatsHeld_(charge), dated_(charge) {}
  void Start(int depth, std::string_view name, const char** attributes) override {
    if (depth == 2) {
      inFormats_ = name == "numFmts";
      inStyles_ = name == "cellXfs" && !stylesSeen_;
      stylesSeen_ = stylesSeen_ || inStyles_;
    } else if (depth == 3 && inFormats_ && name == "numFmt") {
      AddFormat(attributes);
    } else if (depth == 3 && inStyles_ && name == "xf") {
      AddStyle(attributes);
    }
  }
  void End(int depth, std::string_view) override {
    if (depth == 2) inFormats_ = inStyles_ = false;
  }
  // Whether the cell style of that index shows a date or a time.
  bool Dated(std::size_t style) const { return style < dated_->size() && (*dated_)[style]; }

 private:
  void AddFormat(const char** attributes) {
    const char* id = Attribute(attributes, "numFmtId");
    const char* code = Attribute(attributes, "formatCode");
    std::size_t number = 0;
    if (!id || !WholeNumber(id, number)) return;
    if (!formats_.contains(number) && !formatsHeld_.Take(kHeldItemBytes)) {
      Stopped = MemoryRefusal(formatsHeld_.Charge());
      return;
    }
    formats_[number] = code && DateFormatCode(code) && !DurationFormatCode(code);
  }
  // A style without a number format, or of one it cannot read, shows General.
  void AddStyle(const char** attributes) {
    const char* id = Attribute(attributes, "numFmtId");
    std::size_t number = 0;
    if (id) WholeNumber(id, number);  // left 0 when unread
    const auto format = formats_.find(number);
    if (!dated_.Reserve(1)) Stopped = MemoryRefusal(formatsHeld_.Charge());
    else dated_->push_back(format != formats_.end() ? format->second : BuiltinDateFormat(number));
  }

  ChargedItems formatsHeld_;
  std::map<std::size_t, bool> formats_;  // whether each number format of <numFmts> shows a date
  ChargedBlock<std::vector<bool>> dated_;  // charged at a byte a style, of which it takes a bit
  bool inFormats_ = false, inStyles_ = false, stylesSeen_ = false;
};

// The workbook's sheets in their order into workbook, each with the part its relationship names
// (rels holds those parts while the sheets are read); error set when a part stopped the read.
PartEnd ListSheets(Package& package, WorkbookSheets& workbook, Relationships& rels, std::string& error) {
  PartEnd end = ParsePart(package, "xl/workbook.xml", workbook);
  if (end == PartEnd::kRead) end = ParsePart(package, "xl/_rels/workbook.xml.rels", rels);
  if (end == PartEnd::kStopped) error = workbook.Stopped.empty() ? rels.Stopped : workbook.Stopped;
  if (end != PartEnd::kRead) {
    workbook.Sheets.clear();
    return end;
  }
  for (Sheet& sheet : workbook.Sheets) {
    const auto target = rels.Targets.find(sheet.Part);
    sheet.Part = target == rels.Targets.end() ? std::string() : target->second;
  }
  return end;
}

// Column (0-based) and row (1-based) of a reference such as "AB12" or "ab12", one to three letters
// and the row's digits (columns to ZZZ, beyond the last a sheet has, are left to the table's
// bound); false, with neither set, when it is none.
bool CellReference(std::string_view ref, std::size_t& column, std::size_t& row) {
  std::size_t i = 0, c = 0;
  for (; i < ref.size() && i < 4; ++i) {
    const char letter = ref[i] >= 'a' && ref[i] <= 'z' ? static_cast<char>(ref[i] - 'a' + 'A') : ref[i];
    if (letter < 'A' || letter > 'Z') break;
    c = c * 26 + static_cast<std::size_t>(letter - 'A' + 1);
  }
  std::size_t r = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (i == 0 || i > 3 || result.ec != std::errc() || result.ptr != ref.data() + ref.size() || r == 0) return false;
  column = c - 1;
  row = r;
  return true;
}

// Text for a message, quoted, cut after 24 bytes.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text.substr(0, 24));
  quoted += text.size() > 24 ? "...\"" : "\"";
  return quoted;
}

// The reference of a cell, "AB12" for column 27 (0-based) of row 12.
std::string CellName(std::size_t column, std::size_t row) {
  std::string letters;
  for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// The text of a number cell's value, days added to the number; the value itself when it is none.
std::string NumberText(const std::string& text, double days) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, v);
  return result.ec == std::errc() && result.ptr == end ? SpreadsheetNumberText(v + days) : text;
}

// Days from 1899-12-30 to 1904-01-01: what a serial number of the 1904 date system lacks.
constexpr double k1904Days = 1462;

// What the cells of a sheet refer to: the shared strings (SharedAbsent: the package holds none, so
// that no cell may refer to one), and the date styles of a workbook of the 1904 date system (null
// in the 1900 system).
struct CellSources {
  const TextPool& Shared;
  bool SharedAbsent;
  const DateStyles* Dates1904;
};

// The cells of a sheet part's first <sheetData>, kept as they come: the bounds stop the read at the
// first cell beyond them (a column beyond kMaxImportTableColumns, more than kMaxSpreadsheetCells
// rows times columns), so what is held follows the cells kept.
class SheetCells : public XmlPart {
 public:
  SheetCells(const CellSources& sources, MemoryCharge& charge)
      : sources_(sources), charge_(charge), cells_(sources.Shared, charge) {}

  void Start(int depth, std::string_view name, const char** attributes) override {
    if (depth == 2 && name == "sheetData" && !seen_) {
      inData_ = seen_ = true;
    } else if (!inData_) {
      return;
    } else if (depth == 3) {
      inRow_ = name == "row";
      if (inRow_) StartRow(attributes);
    } else if (depth == 4 && inRow_) {
      inCell_ = name == "c";
      if (inCell_) StartCell(attributes);
    } else if (depth == 5 && inCell_) {
      StartCellChild(name);
    } else if (inItem_) {
      item_.Start(depth, name);
    }
  }

  void End(int depth, std::string_view) override {
    if (depth == 2) inData_ = false;
    else if (depth == 3) inRow_ = false;
    else if (depth == 4 && inCell_) EndCell();
    else if (depth == 5) inValue_ = inItem_ = false;
    else if (inItem_) item_.End(depth);
  }

  void Text(std::string_view text) override {
    if (inValue_ && text.size() > kMaxSpreadsheetTextBytes - value_.size())
      Stopped = TooLongText("cell " + CellName(column_, cellRow_));
    else if (inValue_) value_ += text;
    else if (inItem_ && !item_.Text(text)) Stopped = TooLongText("cell " + CellName(column_, cellRow_));
  }

  // The table of the cells read; false with error set when it cannot be held.
  bool Finish(ImportRows& rows, std::string& error) {
    if (cells_.Rows(rows, error)) return true;
    if (error.empty()) error = MemoryRefusal(charge_);
    return false;
  }
  std::size_t MissingResults() const { return missingResults_; }

 private:
  // A row goes where its reference says, else after the last; a reference that names no row stops
  // the read.
  void StartRow(const char** attributes) {
    const char* r = Attribute(attributes, "r");
    if (!r) ++row_;
    else if (!WholeNumber(r, row_) || row_ == 0)
      Stopped = "a row gives the reference " + Quoted(r) + ", which names no row of a sheet";
    column_ = 0;
    firstCell_ = true;
  }

  // A cell goes where its reference says, row and column; one without a reference goes to the
  // next column of its row. A reference that names no cell stops the read.
  void StartCell(const char** attributes) {
    const char* ref = Attribute(attributes, "r");
    cellRow_ = row_;
    if (ref && *ref) {
      if (!CellReference(ref, column_, cellRow_)) {
        Stopped = "a cell of row " + std::to_string(row_) + " gives the reference " + Quoted(ref) +
                  ", which names no cell of a sheet";
        return;
      }
    } else if (!firstCell_) {
      ++column_;
    }
    firstCell_ = false;
    const char* type = Attribute(attributes, "t");
    type_ = type ? type : "";
    const char* style = Attribute(attributes, "s");
    style_ = 0;
    if (style) WholeNumber(style, style_);  // left 0 when unread
    value_.clear();
    item_.Clear();
    hasValue_ = hasFormula_ = hasItem_ = false;
  }

  // The first <v> is the value and the first <is> the inline string.
  void StartCellChild(std::string_view name) {
    if (name == "v" && !hasValue_) inValue_ = hasValue_ = true;
    else if (name == "is" && !hasItem_) inItem_ = hasItem_ = true;
    else if (name == "f") hasFormula_ = true;
  }

  // Keeps the cell when it holds a value: formula cells give their stored result, and count in
  // missingResults_ when they have none; a shared string is kept by its index, and a date ("d",
  // ISO 8601) as its serial number, as is a number of a date style in the 1904 date system. A
  // shared string index that is none or beyond the strings, or a date that is none, stops the
  // read.
  void EndCell() {
    inCell_ = false;
    std::string own;
    std::size_t shared = sources_.Shared.size();
    const std::string cell = "cell " + CellName(column_, cellRow_);
    if (type_ == "inlineStr") {
      own = item_.Take();
    } else {
      if (!hasValue_ && hasFormula_) ++missingResults_;
      if (type_ == "s" && !value_.empty()) {
        if (!WholeNumber(value_, shared)) Stopped = cell + " gives " + Quoted(value_) + " as a shared string index";
        else if (sources_.SharedAbsent)
          Stopped = "the shared strings of the spreadsheet are missing, and " + cell + " refers to them";
        else if (shared >= sources_.Shared.size())
          Stopped = cell + " refers to shared string " + std::to_string(shared) + ", beyond the " +
                    std::to_string(sources_.Shared.size()) + " the spreadsheet holds";
        if (!Stopped.empty()) return;
      } else if (type_ == "d" && !value_.empty()) {
        own = SpreadsheetDateSerialText(value_);
        if (own == value_) return void(Stopped = cell + " holds " + Quoted(value_) + ", which is no date");
      } else if (type_ == "str" || type_ == "e" || type_ == "b") {
        own = std::move(value_);
      } else if (type_ != "s") {
        const bool number = type_.empty() || type_ == "n";
        own = NumberText(value_, number && sources_.Dates1904 && sources_.Dates1904->Dated(style_) ? k1904Days : 0);
      }
    }
    const bool isShared = shared < sources_.Shared.size() && !sources_.Shared[shared].empty();
    if ((!isShared && own.empty()) || !WithinBounds()) return;
    if (!(isShared ? cells_.AddShared(cellRow_ - 1, column_, shared) : cells_.AddOwn(cellRow_ - 1, column_, own)))
      Stopped = MemoryRefusal(charge_);
  }

  // Whether the table may take the cell; Stopped says why not.
  bool WithinBounds() {
    if (column_ >= kMaxImportTableColumns) {
      Stopped = TooManyTableColumns();
      return false;
    }
    const std::size_t rows = std::max(rows_, cellRow_), width = std::max(width_, column_ + 1);
    if (++cellCount_ > kMaxSpreadsheetCells || rows > kMaxSpreadsheetCells || rows * width > kMaxSpreadsheetCells) {
      Stopped = TooManySpreadsheetCells();
      return false;
    }
    rows_ = rows;
    width_ = width;
    return true;
  }

  const CellSources sources_;
  MemoryCharge& charge_;
  SheetCellStore cells_;
  // row_ is the row element's, cellRow_ the cell's own.
  std::size_t rows_ = 0, width_ = 0, cellCount_ = 0, row_ = 0, cellRow_ = 0, column_ = 0, missingResults_ = 0;
  std::size_t style_ = 0;
  bool seen_ = false, inData_ = false, inRow_ = false, inCell_ = false, firstCell_ = true;
  bool inValue_ = false, inItem_ = false, hasValue_ = false, hasFormula_ = false, hasItem_ = false;
  std::string type_, value_;
  ItemText item_{5};
};

// Reads the part called name that holds what ("shared strings": a part the package may lack) into
// part; absent (when given) tells whether the package lacks it. False with error set when it is
// damaged, too large or stopped the read.
bool ReadOptionalPart(Package& package, const std::string& name, XmlPart& part, const std::string& what,
                      std::string& error, bool* absent = nullptr) {
  const PartEnd end = ParsePart(package, name, part);
  if (absent) *absent = end == PartEnd::kAbsent;
  switch (end) {
    case PartEnd::kRead:
    case PartEnd::kAbsent: return true;
    case PartEnd::kTooLarge:
      error = "the " + what + " of the spreadsheet unpack to more than " +
              std::to_string(kMaxSpreadsheetPartBytes >> 20) + " MB";
      return false;
    case PartEnd::kStopped: error = part.Stopped; return false;
    case PartEnd::kUnreadable:
    case PartEnd::kMalformed: break;
  }
  error = "the " + what + " of the spreadsheet are damaged";
  return false;
}

// The parts a package's sheets are read by, read before them.
struct BookParts {
  explicit BookParts(MemoryCharge& charge)
      : Types(charge), Workbook(charge), Rels(charge), Styles(charge), Shared(charge) {}
  ContentTypes Types;
  WorkbookSheets Workbook;
  Relationships Rels;
  DateStyles Styles;  // read for a workbook of the 1904 date system only
  SharedStrings Shared;
  bool SharedAbsent = false;
  CellSources Sources() const { return {Shared.Items, SharedAbsent, Workbook.Date1904 ? &Styles : nullptr}; }
};

// Reads book's parts in their order: the content types, the workbook and its relationships, the
// styles of a workbook of the 1904 date system, and the shared strings where the content types
// name them, else where the relationships do. False with error set when a part refused the file.
bool ReadBookParts(Package& package, BookParts& book, std::string& error) {
  if (!ReadOptionalPart(package, "[Content_Types].xml", book.Types, "content types", error) ||
      ListSheets(package, book.Workbook, book.Rels, error) == PartEnd::kStopped ||
      (book.Workbook.Date1904 && !ReadOptionalPart(package, book.Rels.Styles, book.Styles, "styles", error)))
    return false;
  const std::string& shared = book.Types.SharedStrings.empty() ? book.Rels.SharedStrings : book.Types.SharedStrings;
  return ReadOptionalPart(package, shared, book.Shared, "shared strings", error, &book.SharedAbsent);
}

// The cells of the sheet part into rows (replaced only when read), and its formula cells without
// a stored result counted into missingResults; error set when the read stopped.
PartEnd ReadSheet(Package& package, const std::string& part, const CellSources& sources, ImportRows& rows,
                  std::size_t& missingResults, std::string& error) {
  if (part.empty()) return PartEnd::kAbsent;
  SheetCells sheet(sources, package.charge);
  const PartEnd end = ParsePart(package, part, sheet);
  if (end == PartEnd::kStopped) error = sheet.Stopped;
  if (end != PartEnd::kRead) return end;
  if (!sheet.Finish(rows, error)) return PartEnd::kStopped;
  missingResults += sheet.MissingResults();
  return PartEnd::kRead;
}

bool ReadArchive(Package& package, ImportRows& rows, std::string& error, ReadNotes* notes) {
  MemoryCharge& charge = package.charge;
  BookParts book(charge);
  if (!ReadBookParts(package, book, error)) return false;
  const CellSources sources = book.Sources();
  const auto& sheets = book.Workbook.Sheets;
  // The first sheet is read as it stands; when it holds no value, the first later sheet that
  // does (a damaged later sheet is passed over). A part that several sheets name is read once.
  ImportRows read;
  std::size_t missingResults = 0;
  const PartEnd first =
      sheets.empty() ? PartEnd::kAbsent : ReadSheet(package, sheets[0].Part, sources, read, missingResults, error);
  if (first == PartEnd::kStopped) return false;
  if (first == PartEnd::kTooLarge) {
    error = "the first sheet of the spreadsheet unpacks to more than " +
            std::to_string(kMaxSpreadsheetPartBytes >> 20) + " MB";
    return false;
  }
  if (first != PartEnd::kRead) {
    error = "the spreadsheet has no readable first sheet";
    return false;
  }
  // The parts read, each charged as a node of the set and its share of the buckets (within
  // kHeldItemBytes): a part that several sheet entries name is read once.
  std::unordered_set<std::string_view> readParts;
  ChargedItems readHeld(charge);
  for (std::size_t s = 0; s < sheets.size() && read.empty(); ++s) {
    if (readParts.contains(sheets[s].Part)) continue;
    if (!readHeld.Take(kHeldItemBytes)) return error = MemoryRefusal(charge), false;
    readParts.insert(sheets[s].Part);
    if (s == 0) continue;  // read above
    std::string sheetError;
    if (ReadSheet(package, sheets[s].Part, sources, read, missingResults, sheetError) != PartEnd::kRead) {
      if (sheetError == kReadCancelled || package.unpackRefused) return error = sheetError, false;
      continue;
    }
    if (!read.empty() && notes) notes->push_back(LaterSheetNote(sheets[s].Name));
  }
  if (notes && read.empty()) notes->push_back(kNoValueNote);
  if (notes && missingResults > 0)
    notes->push_back(std::to_string(missingResults) +
                     " formula cells have no stored result (the file was saved without calculating them) and are "
                     "shown empty.");
  rows = std::move(read);
  return true;
}

}  // namespace

bool ReadXlsxTable(const std::string& bytes, ImportRows& rows, std::string& error, const ReadProgress& progress,
                   ReadNotes* notes) {
  // The package's bytes are held while it is read.
  MemoryCharge charge(ReaderMemoryBytes(bytes.size(), kMaxSpreadsheetTableBytes));
  ChargedItems held(charge);
  if (!held.Take(bytes.size())) {
    error = MemoryRefusal(charge);
    return false;
  }
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  Archive archive(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr);
  zip_error_fini(&zipError);
  if (!archive) {
    if (source) zip_source_free(source);
    error = "the file is not a readable .xlsx spreadsheet";
    return false;
  }
  Package package{archive.get(), charge, progress};
  return ReadArchive(package, rows, error, notes);
}

bool ReadXlsxTable(const std::filesystem::path& path, ImportRows& rows, std::string& error,
                   const ReadProgress& progress, ReadNotes* notes) {
  std::string bytes;
  return ReadFileBounded(path.string(), kMaxSpreadsheetPartBytes, bytes, error) &&
         ReadXlsxTable(bytes, rows, error, progress, notes);
}

}  // namespace pelvanor::data
