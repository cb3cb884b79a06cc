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

// The sheet part of the workbook's first sheet ("xl/worksheets/sheet1.xml"), or "".
std::string FirstSheetPart(zip_t* archive) {
  const auto workbook = ReadPart(archive, "xl/workbook.xml");
  const auto rels = ReadPart(archive, "xl/_rels/workbook.xml.rels");
  pugi::xml_document wb, rl;
  if (!workbook || !rels || !Parse(wb, *workbook) || !Parse(rl, *rels)) return {};
  const pugi::xml_node sheet = Child(Child(wb.document_element(), "sheets"), "sheet");
  std::string id;
  for (pugi::xml_attribute a : sheet.attributes())
    if (Local(a.name()) == "id" && std::string_view(a.name()) != "id") id = a.value();
  for (pugi::xml_node r : rl.document_element().children()) {
    if (Local(r.name()) != "Relationship" || id != r.attribute("Id").value()) continue;
    const std::string target = r.attribute("Target").value();
    if (target.empty()) return {};
    return target[0] == '/' ? target.substr(1) : "xl/" + target;
  }
  return {};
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

bool ReadArchive(zip_t* archive, TextTable& table, std::string& error) {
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
  const std::string sheetName = FirstSheetPart(archive);
  const auto sheet = sheetName.empty() ? std::nullopt : ReadPart(archive, sheetName);
  pugi::xml_document doc;
  if (!sheet || !Parse(doc, *sheet)) {
    error = "the spreadsheet has no readable first sheet";
    return false;
  }
  std::map<std::size_t, std::map<std::size_t, std::string>> cells;
  std::size_t width = 0, height = 0, cellCount = 0, row = 0;
  for (pugi::xml_node r : Child(doc.document_element(), "sheetData").children()) {
    if (Local(r.name()) != "row") continue;
    row = r.attribute("r") ? r.attribute("r").as_ullong() : row + 1;
    if (row == 0) row = 1;
    std::size_t column = 0;
    bool first = true;
    for (pugi::xml_node c : r.children()) {
      if (Local(c.name()) != "c") continue;
      std::size_t refColumn = 0, refRow = 0;
      if (CellReference(c.attribute("r").value(), refColumn, refRow)) column = refColumn;
      else if (!first) ++column;
      first = false;
      const std::string_view type = c.attribute("t").value();
      const char* v = Child(c, "v").text().get();
      std::string text;
      if (type == "s") {
        const auto index = Child(c, "v").text().as_ullong(shared.size());
        text = index < shared.size() ? shared[index] : "";
      } else if (type == "inlineStr") {
        text = ItemText(Child(c, "is"));
      } else if (type == "str" || type == "e" || type == "b") {
        text = v;
      } else {
        text = NumberText(v);
      }
      if (text.empty()) continue;
      width = std::max(width, column + 1);
      height = std::max(height, row);
      if (++cellCount > kMaxSpreadsheetCells || (width > 0 && height > kMaxSpreadsheetCells / width)) {
        error = "the sheet holds too many cells";
        return false;
      }
      cells[row - 1][column] = std::move(text);
    }
  }
  TextTable read(height, std::vector<std::string>(width));
  for (auto& [r, columns] : cells)
    for (auto& [c, text] : columns) read[r][c] = std::move(text);
  table = std::move(read);
  return true;
}

}  // namespace

bool ReadXlsxTable(const std::string& bytes, TextTable& table, std::string& error) {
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
  return ReadArchive(archive.get(), table, error);
}

bool ReadXlsxTable(const std::filesystem::path& path, TextTable& table, std::string& error) {
  std::string bytes;
  return ReadFileBounded(path.string(), kMaxSpreadsheetPartBytes, bytes, error) && ReadXlsxTable(bytes, table, error);
}

}  // namespace pelvanor::data
