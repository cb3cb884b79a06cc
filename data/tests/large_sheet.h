#pragma once
// .xlsx packages made for the memory and cell bounds of the spreadsheet reader: parts that repeat a
// piece of XML millions of times (rows of five number cells: 3 M rows unpack to 247 MB from about
// 600 KB), and the crafted sheets a reader must refuse or read within its memory rule. Each part is
// written to a file beside the package a block at a time and compressed from there, so making it
// holds little.
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace pelvanor::data::test {

inline constexpr std::uint64_t kLargeSheetRows = 3'000'000;

// A part of a package: head, piece repeated count times (or pieceAt(0) .. pieceAt(count - 1)),
// tail.
struct PackagePart {
  std::string name;  // "xl/worksheets/sheet1.xml"
  std::string head = {}, piece = {};
  std::uint64_t count = 0;
  std::string tail = {};
  std::function<std::string(std::uint64_t)> pieceAt = {};
};

inline constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";
inline constexpr const char* kSharedStringsPart = "xl/sharedStrings.xml";
inline constexpr const char* kSpreadsheetNamespace =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// The one sheet's part: its sheetData holds head, piece count times, and tail.
inline PackagePart SheetPart(const std::string& head, const std::string& piece, std::uint64_t count,
                             const std::string& tail = "") {
  return {kSheetPart, "<?xml version=\"1.0\"?><worksheet " + std::string(kSpreadsheetNamespace) + "><sheetData>" + head,
          piece, count, tail + "</sheetData></worksheet>"};
}

// The shared strings part: piece (items) count times after head.
inline PackagePart SharedStringsPart(const std::string& head, const std::string& piece, std::uint64_t count) {
  return {kSharedStringsPart, "<?xml version=\"1.0\"?><sst " + std::string(kSpreadsheetNamespace) + ">" + head, piece,
          count, "</sst>"};
}

// Writes part's text to path, a megabyte of pieces at a time.
inline void WritePartFile(const std::string& path, const PackagePart& part) {
  std::ofstream out(path, std::ios::binary);
  out << part.head;
  if (part.pieceAt) {
    for (std::uint64_t k = 0; k < part.count; ++k) out << part.pieceAt(k);
  } else if (!part.piece.empty()) {
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, (1u << 20) / part.piece.size());
    std::string block;
    for (std::uint64_t k = 0; k < std::min(perBlock, part.count); ++k) block += part.piece;
    for (std::uint64_t left = part.count; left > 0;) {
      const std::uint64_t n = std::min(left, perBlock);
      out.write(block.data(), static_cast<std::streamsize>(n * part.piece.size()));
      left -= n;
    }
  }
  out << part.tail;
}

inline constexpr const char* kRelationshipType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The workbook's part: sheets entries data1, data2, ... of relationships rId1, rId2, ...; in the
// 1904 date system when date1904. Its piece (none) comes before its sheets.
inline PackagePart WorkbookPart(std::size_t sheets, bool date1904 = false) {
  PackagePart part{"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + std::string(kSpreadsheetNamespace) +
                                          " xmlns:r=\"" + kRelationshipType + "\">" +
                                          (date1904 ? "<workbookPr date1904=\"1\"/>" : ""),
                   "", 0, "<sheets>"};
  for (std::size_t k = 1; k <= sheets; ++k)
    part.tail += "<sheet name=\"data" + std::to_string(k) + "\" sheetId=\"" + std::to_string(k) + "\" r:id=\"rId" +
                 std::to_string(k) + "\"/>";
  part.tail += "</sheets></workbook>";
  return part;
}

// The workbook's relationships: rId1, rId2, ... naming the parts of sheetTargets (relative to
// "xl/"; several may name one) as sheets, then more (Relationship elements). Its piece (none) comes
// before them.
inline PackagePart WorkbookRelationshipsPart(const std::vector<std::string>& sheetTargets,
                                             const std::string& more = "") {
  PackagePart part{"xl/_rels/workbook.xml.rels",
                   "<?xml version=\"1.0\"?><Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"};
  for (std::size_t k = 1; k <= sheetTargets.size(); ++k)
    part.tail += "<Relationship Id=\"rId" + std::to_string(k) + "\" Type=\"" + kRelationshipType +
                 "/worksheet\" Target=\"" + sheetTargets[k - 1] + "\"/>";
  part.tail += more + "</Relationships>";
  return part;
}

// The package's content types, naming sharedStrings (a part such as "/xl/sharedStrings.xml") as
// the shared strings. Its piece (none) comes before the names.
inline PackagePart ContentTypesPart(const std::string& sharedStrings) {
  return {"[Content_Types].xml",
          "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">",
          "",
          0,
          "<Override PartName=\"" + sharedStrings +
              "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
              "</Types>"};
}

// Writes the package of parts to path, after the workbook's part and its relationships, its sheets'
// entries each naming the part of its target in sheetTargets (WorkbookRelationshipsPart); a part
// of parts of the same name replaces either. False when libzip refuses.
inline bool WriteXlsxPackage(const std::string& path, const std::vector<PackagePart>& parts,
                             const std::vector<std::string>& sheetTargets = {"worksheets/sheet1.xml"}) {
  std::vector<PackagePart> all = {WorkbookPart(sheetTargets.size()), WorkbookRelationshipsPart(sheetTargets)};
  all.insert(all.end(), parts.begin(), parts.end());
  std::vector<std::string> files;
  for (const PackagePart& part : all) {
    files.push_back(path + "." + std::to_string(files.size()) + ".xml");
    WritePartFile(files.back(), part);
  }
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  bool added = archive != nullptr;
  for (std::size_t p = 0; p < all.size() && added; ++p) {
    zip_source_t* source = zip_source_file(archive, files[p].c_str(), 0, -1);
    added = source && zip_file_add(archive, all[p].name.c_str(), source, ZIP_FL_OVERWRITE) >= 0;
    if (source && !added) zip_source_free(source);
  }
  const bool written = archive && (added ? zip_close(archive) == 0 : (zip_discard(archive), false));
  for (const std::string& file : files) std::filesystem::remove(file);
  return written;
}

// A package whose one sheet is rows of five number cells.
inline bool WriteLargeSheetXlsx(const std::string& path, std::uint64_t rows) {
  const std::string row = "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c><c><v>4</v></c><c><v>5</v></c></row>";
  return WriteXlsxPackage(path, {SheetPart("", row, rows)});
}

// The crafted packages a reader must refuse by name or read, each within its memory rule: cells in
// far columns, a shared string of the text bound used many times, millions of empty shared strings,
// millions of element names (each held by expat), deep nesting, one huge value or attribute, a
// row one column wider than a sheet has; rows and cells whose reference, shared string index or
// date is none, or whose shared strings are absent, damaged styles and content types, two shared
// strings relationships; many sheet entries naming one large part, and parts that unpack to more
// than a read may together.
struct CraftedSheet {
  const char* name;
  std::vector<PackagePart> parts;
  std::string refusal;    // how the refusal starts; empty: read
  std::size_t rows = 0;   // of the table read; 0: an empty table
  std::size_t width = 0;  // of the table read
  std::string last = {};  // the last cell of the table read
  std::vector<std::string> sheetTargets = {"worksheets/sheet1.xml"};  // the sheets' entries (WriteXlsxPackage)
};

// part called name.
inline PackagePart Renamed(PackagePart part, const std::string& name) {
  part.name = name;
  return part;
}

inline std::vector<CraftedSheet> CraftedSheets() {
  const std::string columns = "a row of the table holds more than 16384 cells";
  const std::string cells = "the sheet holds more than 4000000 cells";
  const std::string memory = "the .xlsx spreadsheet cannot be read: reading it needs more than ";
  const std::string deep = "a part of the spreadsheet nests its elements more than 64 levels deep";
  const std::string longText = "cell A1 holds more than 1048576 bytes of text";
  const std::string longTag = "a part of the spreadsheet holds a tag or comment of more than 1048576 bytes";
  const std::string oneMegabyte(std::size_t{1} << 20, 'x');
  const PackagePart sharedMegabyte = SharedStringsPart("<si><t>" + oneMegabyte + "</t></si>", "", 0);
  const std::string sharedCell = "<row><c t=\"s\"><v>0</v></c></row>", oneCell = "<row><c><v>1</v></c></row>";
  const PackagePart oneString = SharedStringsPart("<si><t>a</t></si>", "", 0);
  const PackagePart twoStrings = SharedStringsPart("<si><t>a</t></si><si><t>b</t></si>", "", 0);
  const auto firstCell = [](const std::string& attributes, const std::string& value) {
    return SheetPart("<row><c r=\"A1\" " + attributes + "><v>" + value + "</v></c></row>", "", 0);
  };
  const auto firstRow = [](const std::string& reference) {
    return SheetPart("<row r=\"" + reference + "\"><c><v>1</v></c></row>", "", 0);
  };
  // Shared strings named twice by the workbook's relationships, the second time as the content
  // types name them, which openpyxl reads.
  const std::string rel = kRelationshipType;
  const std::string stringsRelationships =
      "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" + rel + "/sharedStrings\" Target=\"second.xml\"/>";
  const std::vector<PackagePart> twoStringsNamed = {
      WorkbookRelationshipsPart({"worksheets/sheet1.xml"}, stringsRelationships),
      ContentTypesPart("/xl/second.xml"),
      oneString,
      Renamed(SharedStringsPart("<si><t>second</t></si>", "", 0), "xl/second.xml"),
      firstCell("t=\"s\"", "0")};
  const PackagePart damagedStyles = {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet><cellXfs>"};
  // Rows of one cell in column, each naming its own row.
  const auto rowsTo = [](const std::string& column, std::uint64_t rows) {
    PackagePart part = SheetPart("", "", rows);
    part.pieceAt = [column](std::uint64_t k) {
      return "<row><c r=\"" + column + std::to_string(k + 1) + "\"><v>1</v></c></row>";
    };
    return part;
  };
  const std::string unpacked = "the parts of the spreadsheet unpack to more than 512 MB together";
  std::vector<PackagePart> threeParts;
  for (int k = 1; k <= 3; ++k)
    threeParts.push_back(Renamed(SheetPart("", " ", 200'000'000), "xl/worksheets/sheet" + std::to_string(k) + ".xml"));
  PackagePart names = SheetPart("", "", 10'000'000);
  names.pieceAt = [](std::uint64_t k) { return "<a" + std::to_string(k) + "/>"; };
  std::string nestEnds;
  for (int k = 0; k < 62; ++k) nestEnds += "</a>";
  return {
      {"a cell in column ZZZ of 1 M rows", {rowsTo("ZZZ", 1'000'000)}, columns},
      // openpyxl refuses a column of more than three letters, takes "-1" as the last string and
      // refuses the others.
      {"a cell in column AAAAA", {SheetPart("<row><c r=\"AAAAA1\"><v>1</v></c></row>", "", 0)},
       "a cell of row 1 gives the reference \"AAAAA1\", which names no cell of a sheet"},
      {"a shared string index of -1", {oneString, firstCell("t=\"s\"", "-1")},
       "cell A1 gives \"-1\" as a shared string index"},
      {"a shared string index of abc", {oneString, firstCell("t=\"s\"", "abc")},
       "cell A1 gives \"abc\" as a shared string index"},
      // openpyxl refuses "1x" and reads the others as string 1; an index read as far as its digits
      // went took "1x" as string 1.
      {"a shared string index of 1x", {twoStrings, firstCell("t=\"s\"", "1x")},
       "cell A1 gives \"1x\" as a shared string index"},
      {"a shared string index of \" 1\"", {twoStrings, firstCell("t=\"s\"", " 1")}, "", 1, 1, "b"},
      {"a shared string index of \"1 \"", {twoStrings, firstCell("t=\"s\"", "1 ")}, "", 1, 1, "b"},
      {"a shared string index of +1", {twoStrings, firstCell("t=\"s\"", "+1")}, "", 1, 1, "b"},
      // Two shared strings relationships: the strings the content types name are read, as openpyxl
      // reads them; the first relationship's were.
      {"two shared strings relationships", twoStringsNamed, "", 1, 1, "second"},
      // Rows that name no row (openpyxl refuses "x" and leaves row 0 out) went to row 1.
      {"a row reference of x", {firstRow("x")}, "a row gives the reference \"x\", which names no row of a sheet"},
      {"a row reference of 0", {firstRow("0")}, "a row gives the reference \"0\", which names no row of a sheet"},
      {"a cell reference of row 0", {SheetPart("<row><c r=\"A0\"><v>1</v></c></row>", "", 0)},
       "a cell of row 1 gives the reference \"A0\", which names no cell of a sheet"},
      // Styles are read for the dates of a workbook of the 1904 date system only.
      {"damaged styles of a 1904 workbook", {WorkbookPart(1, true), damagedStyles, SheetPart(oneCell, "", 0)},
       "the styles of the spreadsheet are damaged"},
      {"damaged styles of a 1900 workbook", {damagedStyles, SheetPart(oneCell, "", 0)}, "", 1, 1, "1"},
      {"damaged content types", {{"[Content_Types].xml", "<Types>"}, SheetPart(oneCell, "", 0)},
       "the content types of the spreadsheet are damaged"},
      {"a shared string index beyond the strings", {oneString, firstCell("t=\"s\"", "1")},
       "cell A1 refers to shared string 1, beyond the 1 the spreadsheet holds"},
      {"a shared string of a package without them", {firstCell("t=\"s\"", "0")},
       "the shared strings of the spreadsheet are missing, and cell A1 refers to them"},
      {"a date cell of no date", {firstCell("t=\"d\"", "2020-13-01")},
       "cell A1 holds \"2020-13-01\", which is no date"},
      // Read once, in seconds; a reader that read the part for each entry took 180 s.
      {"50 sheet entries naming one part of 200 MB of empty rows", {SheetPart("", "<row/>", 35'000'000)}, "", 0, 0,
       "", std::vector<std::string>(50, "worksheets/sheet1.xml")},
      {"three sheet parts of 200 MB", threeParts, unpacked, 0, 0, "",
       {"worksheets/sheet1.xml", "worksheets/sheet2.xml", "worksheets/sheet3.xml"}},
      {"a cell in column XFD of 244 rows", {rowsTo("XFD", 244)}, "", 244, 16384, "1"},
      {"a cell in column XFD of 1 M rows", {rowsTo("XFD", 1'048'576)}, cells},
      {"a value in column XFE", {SheetPart("<row><c r=\"A1\"><v>1</v></c><c r=\"XFE1\"><v>2</v></c></row>", "", 0)},
       columns},
      {"a shared string of 1 MB in 200 cells", {sharedMegabyte, SheetPart("", sharedCell, 200)}, "", 200, 1,
       oneMegabyte},
      {"a shared string of 1 MB in 1,000 cells", {sharedMegabyte, SheetPart("", sharedCell, 1000)}, memory},
      {"51 M empty shared strings", {SharedStringsPart("", "<si/>", 51'000'000), SheetPart(oneCell, "", 0)}, memory},
      {"10 M elements of distinct names", {names}, memory},
      {"36 M nested elements", {SheetPart("", "<a>", 36'000'000)}, deep},
      {"elements nested 64 deep", {SheetPart(oneCell, "<a>", 62, nestEnds)}, "", 1, 1, "1"},
      {"one value of 250 MB", {SheetPart("<row><c><v>", "1111111111", 25'000'000, "</v></c></row>")}, longText},
      {"one value of 1 MB", {SheetPart("<row><c t=\"str\"><v>", oneMegabyte, 1, "</v></c></row>")}, "", 1, 1,
       oneMegabyte},
      {"one attribute of 250 MB", {SheetPart("<row><c t=\"", "xxxxxxxxxx", 25'000'000, "\"><v>1</v></c></row>")},
       longTag},
      {"one attribute of 1,000,000 bytes",
       {SheetPart("<row><c t=\"", "xxxxxxxxxx", 100'000, "\"><v>1</v></c></row>")}, "", 1, 1, "1"},
  };
}

// A package whose parts hold blanks between their elements, where a read parses them before the
// sheet's cells: progress must move and a cancel be heard within each part.
struct PaddedPackage {
  const char* name;
  std::vector<PackagePart> parts;
};

// Packages whose content types, workbook, relationships, styles (of a 1904 workbook), shared
// strings or sheet hold 16 MB of blanks before their elements, and one whose workbook and shared
// strings hold 255 MB each (a 521 KB file, within the bounds of a part and of a read).
inline std::vector<PaddedPackage> PaddedPackages() {
  constexpr std::uint64_t kBlanks = 16u << 20, kMostBlanks = 255u << 20;
  const auto padded = [](PackagePart part, std::uint64_t blanks) {
    part.piece = " ";
    part.count = blanks;
    return part;
  };
  const std::string oneCell = "<row><c><v>1</v></c></row>";
  const PackagePart sheet = SheetPart(oneCell, "", 0);
  const PackagePart styles = {"xl/styles.xml",
                              "<?xml version=\"1.0\"?><styleSheet " + std::string(kSpreadsheetNamespace) + ">", " ",
                              kBlanks, "<cellXfs><xf numFmtId=\"14\"/></cellXfs></styleSheet>"};
  return {
      {"content types", {padded(ContentTypesPart("/xl/sharedStrings.xml"), kBlanks), sheet}},
      {"workbook", {padded(WorkbookPart(1), kBlanks), sheet}},
      {"relationships", {padded(WorkbookRelationshipsPart({"worksheets/sheet1.xml"}), kBlanks), sheet}},
      {"styles of a 1904 workbook", {WorkbookPart(1, true), styles, sheet}},
      {"shared strings", {SharedStringsPart("", " ", kBlanks), sheet}},
      {"sheet", {SheetPart("", " ", kBlanks, oneCell)}},
      {"workbook and shared strings of 255 MB each",
       {padded(WorkbookPart(1), kMostBlanks), SharedStringsPart("", " ", kMostBlanks), sheet}},
  };
}

}  // namespace pelvanor::data::test
