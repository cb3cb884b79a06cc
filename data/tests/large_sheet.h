#pragma once
// An .xlsx package whose one sheet is rows of five number cells, for the memory and cell bounds
// of the spreadsheet reader: 3 M rows unpack to 247 MB from about 600 KB. The sheet is written to
// a file beside the package a block at a time and compressed from there, so making it holds little.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace pelvanor::data::test {

inline constexpr std::uint64_t kLargeSheetRows = 3'000'000;

// Writes the package to path; false when libzip refuses.
inline bool WriteLargeSheetXlsx(const std::string& path, std::uint64_t rows) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string workbook =
      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"" + rel + "\"><sheets><sheet name=\"data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheets\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  const std::string sheetFile = path + ".sheet.xml";
  {
    std::ofstream sheet(sheetFile, std::ios::binary);
    sheet << "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<sheetData>";
    std::string block;
    for (int k = 0; k < 10000; ++k) block += "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c><c><v>5</v></c></row>";
    for (std::uint64_t left = rows; left > 0;) {
      const std::uint64_t n = std::min<std::uint64_t>(left, 10000);
      sheet.write(block.data(), static_cast<std::streamsize>(n * (block.size() / 10000)));
      left -= n;
    }
    sheet << "</sheetData></worksheet>";
  }
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  auto add = [&](const char* name, zip_source_t* source) {
    return source && zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) >= 0;
  };
  const bool added = add("xl/workbook.xml", zip_source_buffer(archive, workbook.data(), workbook.size(), 0)) &&
                     add("xl/_rels/workbook.xml.rels", zip_source_buffer(archive, rels.data(), rels.size(), 0)) &&
                     add("xl/worksheets/sheet1.xml", zip_source_file(archive, sheetFile.c_str(), 0, -1));
  const bool written = added ? zip_close(archive) == 0 : (zip_discard(archive), false);
  std::filesystem::remove(sheetFile);
  return written;
}

}  // namespace pelvanor::data::test
