#include <zip.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "data/spreadsheet_reader.h"
#include "numerics/bounded_file.h"

namespace pelvanor::data {
namespace {

struct ZipClose {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipClose>;

// One part of the package, unpacked; nullopt when absent, too large or unreadable.
std::optional<std::string> ReadPart(zip_t* archive, const std::string& name) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxSpreadsheetPartBytes)
    return std::nullopt;
  zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
  // A part that unpacks to more than its stated size is refused rather than truncated.
  char extra;
  const bool longer = zip_fread(file, &extra, 1) > 0;
  zip_fclose(file);
  if (read != static_cast<zip_int64_t>(bytes.size()) || longer) return std::nullopt;
  return bytes;
}

// Element name without its namespace prefix.
std::string_view Local(const char* name) {
  std::string_view s(name);
  const auto colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c : node.children())
    if (Local(c.name()) == name) return c;
  return {};
}

bool Parse(pugi::xml_document& doc, const std::string& bytes) {
  return doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
}

// The text of a string item: its <t>, or its runs' <t> joined (phonetic runs left out).
std::string ItemText(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node c : item.children()) {
    const auto name = Local(c.name());
    if (name == "t") text += c.text().get();
    else if (name == "r") text += Child(c, "t").text().get();
  }
  return text;
}

struct Sheet {
  std::string Name;
  std::string Part;  // "xl/worksheets/sheet1.xml"; empty when the workbook names no readable part
};

// The workbook's sheets in their order.
std::vector<Sheet> Sheets(zip_t* archive) {
  const auto workbook = ReadPart(archive, "xl/workbook.xml");
  const auto rels = ReadPart(archive, "xl/_rels/workbook.xml.rels");
  pugi::xml_document wb, rl;
  if (!workbook || !rels || !Parse(wb, *workbook) || !Parse(rl, *rels)) return {};
  std::map<std::string, std::string> targets;
  for (pugi::xml_node r : rl.document_element().children()) {
    if (Local(r.name()) != "Relationship") continue;
    const std::string target = r.attribute("Target").value();
    if (!target.empty()) targets[r.attribute("Id").value()] = target[0] == '/' ? target.substr(1) : "xl/" + target;
  }
  std::vector<Sheet> sheets;
  for (pugi::xml_node sheet : Child(wb.document_element(), "sheets").children()) {
    if (Local(sheet.name()) != "sheet") continue;
    std::string id;
    for (pugi::xml_attribute a : sheet.attributes())
      if (Local(a.name()) == "id" && std::string_view(a.name()) != "id") id = a.value();
    const auto target = targets.find(id);
    sheets.push_back({sheet.attribute("name").value(), target == targets.end() ? std::string() : target->second});
  }
  return sheets;
}

// Column (0-based) and row (1-based) of a reference such as "AB12"; false when it is none.
bool CellReference(std::string_view ref, std::size_t& column, std::size_t& row) {
  std::size_t i = 0, c = 0;
  while (i < ref.size() && i < 4 && ref[i] >= 'A' && ref[i] <= 'Z') c = c * 26 + (ref[i++] - 'A' + 1);
  if (i == 0 || c == 0) return false;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  if (result.ec != std::errc() || result.ptr != ref.data() + ref.size() || row == 0) return false;
  column = c - 1;
  return true;
}

std::string NumberText(const char* text) {
  double v = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, v);
  return result.ec == std::errc() && result.ptr == end ? SpreadsheetNumberText(v) : std::string(text);
}

// The text of a cell; formula cells give their stored result, and count in missingResults when
// they have none.
std::string CellText(pugi::xml_node c, const std::vector<std::string>& shared, std::size_t& missingResults) {
  const std::string_view type = c.attribute("t").value();
  const pugi::xml_node value = Child(c, "v");
  if (type == "inlineStr") return ItemText(Child(c, "is"));
  if (!value && Child(c, "f")) ++missingResults;
  if (type == "s") {
    const auto index = value.text().as_ullong(shared.size());
    return index < shared.size() ? shared[index] : "";
  }
  if (type == "str" || type == "e" || type == "b") return value.text().get();
  return NumberText(value.text().get());
}

// The cells of one sheet part into table; false with error set when it is damaged, too large or
// the read was cancelled.
bool ReadSheet(const std::string& bytes, const std::vector<std::string>& shared, TextTable& table,
               std::size_t& missingResults, std::string& error, const ReadProgress& progress) {
  pugi::xml_document doc;
  if (!ContinueRead(progress, 0.0, error)) return false;
  if (!Parse(doc, bytes)) {
    error = "the spreadsheet has no readable first sheet";
    return false;
  }
  TextTable read;
  std::size_t width = 0, cellCount = 0, row = 0, rowsSeen = 0;
  for (pugi::xml_node r : Child(doc.document_element(), "sheetData").children()) {
    if (Local(r.name()) != "row") continue;
    row = r.attribute("r") ? r.attribute("r").as_ullong() : row + 1;
    if (row == 0) row = 1;
    if (++rowsSeen % 16384 == 0 &&
        !ContinueRead(progress, static_cast<double>(r.offset_debug()) / static_cast<double>(bytes.size()), error))
      return false;
    std::size_t column = 0;
    bool first = true;
    for (pugi::xml_node c : r.children()) {
      if (Local(c.name()) != "c") continue;
      std::size_t refColumn = 0, refRow = 0;
      if (CellReference(c.attribute("r").value(), refColumn, refRow)) column = refColumn;
      else if (!first) ++column;
      first = false;
      std::string text = CellText(c, shared, missingResults);
      if (text.empty()) continue;
      width = std::max(width, column + 1);
      if (++cellCount > kMaxSpreadsheetCells || row > kMaxSpreadsheetCells || column >= kMaxSpreadsheetCells) {
        error = TooManySpreadsheetCells();
        return false;
      }
      if (read.size() < row) read.resize(row);
      auto& cells = read[row - 1];
      if (cells.size() <= column) cells.resize(column + 1);
      cells[column] = std::move(text);
    }
  }
  if (width > 0 && read.size() > kMaxSpreadsheetCells / width) {
    error = TooManySpreadsheetCells();
    return false;
  }
  for (auto& cells : read) cells.resize(width);
  table = std::move(read);
  return true;
}

bool ReadArchive(zip_t* archive, TextTable& table, std::string& error, const ReadProgress& progress,
                 ReadNotes* notes) {
  std::vector<std::string> shared;
  if (const auto sst = ReadPart(archive, "xl/sharedStrings.xml")) {
    pugi::xml_document doc;
    if (!Parse(doc, *sst)) {
      error = "the shared strings of the spreadsheet are damaged";
      return false;
    }
    for (pugi::xml_node si : doc.document_element().children())
      if (Local(si.name()) == "si") shared.push_back(ItemText(si));
  }
  const auto sheets = Sheets(archive);
  const auto firstPart = sheets.empty() || sheets[0].Part.empty() ? std::nullopt : ReadPart(archive, sheets[0].Part);
  if (!firstPart) {
    error = "the spreadsheet has no readable first sheet";
    return false;
  }
  // The first sheet is read as it stands; when it holds no value, the first later sheet that
  // does (a damaged later sheet is passed over).
  TextTable read;
  std::size_t missingResults = 0;
  if (!ReadSheet(*firstPart, shared, read, missingResults, error, progress)) return false;
  for (std::size_t s = 1; s < sheets.size() && read.empty(); ++s) {
    const auto part = sheets[s].Part.empty() ? std::nullopt : ReadPart(archive, sheets[s].Part);
    std::string sheetError;
    if (!part || !ReadSheet(*part, shared, read, missingResults, sheetError, progress)) {
      if (sheetError == kReadCancelled) return error = sheetError, false;
      continue;
    }
    if (!read.empty() && notes) notes->push_back(LaterSheetNote(sheets[s].Name));
  }
  if (notes && read.empty()) notes->push_back(kNoValueNote);
  if (notes && missingResults > 0)
    notes->push_back(std::to_string(missingResults) +
                     " formula cells have no stored result (the file was saved without calculating them) and are "
                     "shown empty.");
  table = std::move(read);
  return true;
}

}  // namespace

bool ReadXlsxTable(const std::string& bytes, TextTable& table, std::string& error, const ReadProgress& progress,
                   ReadNotes* notes) {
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
  return ReadArchive(archive.get(), table, error, progress, notes);
}

bool ReadXlsxTable(const std::filesystem::path& path, TextTable& table, std::string& error,
                   const ReadProgress& progress, ReadNotes* notes) {
  std::string bytes;
  return ReadFileBounded(path.string(), kMaxSpreadsheetPartBytes, bytes, error) &&
         ReadXlsxTable(bytes, table, error, progress, notes);
}

}  // namespace pelvanor::data
