#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the import tests and, beside each, the cell texts that
openpyxl or xlrd read from it (one row per line, cells separated by tabs), which the reader's
tests compare with. Run from this folder: python3 make_spreadsheets.py"""
import datetime
import io
import posixpath
import zipfile

import openpyxl
import xlrd
import xlwt

ROWS = [
    ["line", "x", "y", "grav", "note"],
    [1, 100.5, 200, 1500, "first"],
    [1, 110.25, 200, -0.125, "a, b"],
    ["L2", 1e-7, 123456789012, 3, None],
    [2, -5, 0.1, 2.5, "end"],
]


def text(value):
    if value is None or value == "":
        return ""
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() and abs(value) < 1e15 else repr(value)
    return str(value)


def write_expected(name, rows):
    width = max(len(r) for r in rows)
    with open(name, "w", newline="\n") as f:
        for r in rows:
            f.write("\t".join(text(v) for v in list(r) + [None] * (width - len(r))) + "\n")


# .xlsx by openpyxl: inline strings or shared strings depending on the version, absolute target.
book = openpyxl.Workbook()
sheet = book.active
for r in ROWS:
    sheet.append(r)
sheet.cell(row=7, column=2, value=datetime.date(2020, 1, 2))
book.create_sheet("second").append(["not", "read"])
book.save("openpyxl.xlsx")
read = openpyxl.load_workbook("openpyxl.xlsx").worksheets[0]
rows = [[c.value for c in row] for row in read.iter_rows()]
# Dates are read as serial numbers.
rows[6][1] = float((datetime.datetime(2020, 1, 2) - datetime.datetime(1899, 12, 30)).days)
write_expected("openpyxl.expected", rows)

# .xlsx with shared strings, rich-text runs and a relative target, written by hand.
shared = ["id", "value", "run one", "two"]
sst = "".join(f"<si><t>{s}</t></si>" for s in shared[:2]) + \
    f"<si><r><t>{shared[2][:3]}</t></r><r><t xml:space=\"preserve\">{shared[2][3:]}</t></r></si><si><t>two</t></si>"
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                           '<Default Extension="xml" ContentType="application/xml"/>'
                           '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                           '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                           '<Override PartName="/xl/worksheets/data.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                           '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                           '</Types>',
    "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                       'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                       '<sheet name="data" sheetId="1" r:id="rId7"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                  '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/>'
                                  '<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    "xl/sharedStrings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                            + sst + "</sst>",
    "xl/worksheets/data.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
                              '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
                              '<row r="2"><c r="A2"><v>7</v></c><c r="C2" t="s"><v>2</v></c></row>'
                              '<row r="4"><c r="A4"><v>0.1</v></c><c><v>2.50</v></c><c t="s"><v>3</v></c></row>'
                              '</sheetData></worksheet>',
}
with zipfile.ZipFile("shared_strings.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    for name, body in parts.items():
        z.writestr(name, body)
read = openpyxl.load_workbook("shared_strings.xlsx").worksheets[0]
write_expected("shared_strings.expected", [[c.value for c in row] for row in read.iter_rows()])

# .xls by xlwt.
book = xlwt.Workbook()
sheet = book.add_sheet("data")
for i, r in enumerate(ROWS):
    for j, v in enumerate(r):
        if v is not None:
            sheet.write(i, j, v)
book.add_sheet("second").write(0, 0, "not read")
book.save("xlwt.xls")
read = xlrd.open_workbook("xlwt.xls").sheet_by_index(0)
write_expected("xlwt.expected", [read.row_values(i) for i in range(read.nrows)])

# A truncated copy of the first package.
data = open("openpyxl.xlsx", "rb").read()
open("truncated.xlsx", "wb").write(data[: len(data) * 2 // 3])


def package(name, sheets):
    """An .xlsx written by hand: sheets is a list of (sheet name, sheetData rows XML)."""
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                               '<Default Extension="xml" ContentType="application/xml"/>'
                               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                               + "".join(f'<Override PartName="/xl/worksheets/sheet{i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                                         for i in range(len(sheets))) + "</Types>",
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<?xml version="1.0"?><workbook {ns} xmlns:r="{rel}"><sheets>'
                           + "".join(f'<sheet name="{n}" sheetId="{i + 1}" r:id="rId{i + 1}"/>' for i, (n, _) in enumerate(sheets))
                           + "</sheets></workbook>",
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      + "".join(f'<Relationship Id="rId{i + 1}" Type="{rel}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>'
                                                for i in range(len(sheets))) + "</Relationships>",
    }
    for i, (_, rows) in enumerate(sheets):
        files[f"xl/worksheets/sheet{i + 1}.xml"] = f'<?xml version="1.0"?><worksheet {ns}><sheetData>{rows}</sheetData></worksheet>'
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        for part, body in files.items():
            z.writestr(part, body)


def expected_from_openpyxl(name, sheet):
    read = openpyxl.load_workbook(name, data_only=True).worksheets[sheet]
    write_expected(name.replace(".xlsx", ".expected"), [[c.value for c in row] for row in read.iter_rows()])


# One number in the last row a sheet can have, A1048576: a million rows from a 1 KB file.
package("far_row.xlsx", [("data", '<row r="1048576"><c r="A1048576"><v>7</v></c></row>')])
# The same with a value in E1: five columns down to the last row, beyond the reader's cell bound.
package("wide_far_row.xlsx", [("data", '<row r="1"><c r="E1"><v>1</v></c></row>'
                                       '<row r="1048576"><c r="A1048576"><v>7</v></c></row>')])

# Formula cells, with the result the spreadsheet program stored and without one (as a program
# writes that does not calculate); openpyxl's data_only read gives the stored results.
package("formulas.xlsx", [("data", '<row r="1"><c r="A1"><v>2</v></c><c r="B1"><f>A1*3</f><v>6</v></c>'
                                   '<c r="C1" t="str"><f>"x"&amp;A1</f><v>x2</v></c></row>'
                                   '<row r="2"><c r="A2"><v>5</v></c><c r="B2"><f>A2*3</f></c></row>')])
expected_from_openpyxl("formulas.xlsx", 0)

# Data only on the second sheet; the first is empty.
package("later_sheet.xlsx", [("empty", ""), ("stations", '<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2.5</v></c></row>'
                                                       '<row r="2"><c r="A2"><v>3</v></c><c r="B2"><v>-4</v></c></row>')])
expected_from_openpyxl("later_sheet.xlsx", 1)

# Names with a namespace prefix, rows and cells without their reference (counted on from the last
# one), and an inline string.
package("prefixed.xlsx", [("data", '<x:row xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                                   '<x:c><x:v>1</x:v></x:c><x:c><x:v>2.5</x:v></x:c></x:row>'
                                   '<row><c t="inlineStr"><is><t>ab c</t></is></c><c><v>3</v></c></row>'
                                   '<row r="5"><c r="C5"><v>7</v></c><c><v>8</v></c></row>'
                                   '<row><c><v>9</v></c></row>')])
expected_from_openpyxl("prefixed.xlsx", 0)

book = xlwt.Workbook()
book.add_sheet("empty")
sheet = book.add_sheet("stations")
for i, r in enumerate(ROWS[1:]):
    for j, v in enumerate(r):
        if v is not None:
            sheet.write(i, j, v)
book.save("later_sheet.xls")
read = xlrd.open_workbook("later_sheet.xls").sheet_by_index(1)
write_expected("later_sheet_xls.expected", [read.row_values(i) for i in range(read.nrows)])

# Rows and cells out of their order, and a cell given twice (the later counts).
package("out_of_order.xlsx", [("data", '<row r="3"><c r="C3"><v>6</v></c><c r="A3"><v>4</v></c></row>'
                                       '<row r="1"><c r="B1"><v>1</v></c><c r="B1"><v>2</v></c></row>'
                                       '<row r="3"><c r="B3" t="inlineStr"><is><t>x</t></is></c></row>')])
expected_from_openpyxl("out_of_order.xlsx", 0)

# A row to the last column a sheet has (XFD, 16,384 columns) as openpyxl writes it, and one to a
# column further (XFE), which no sheet holds and a table row may not hold either.
for name, last in (("widest_row.xlsx", 16384), ("too_wide_row.xlsx", 16385)):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.cell(row=1, column=1, value=1)
    sheet.cell(row=1, column=last, value="last")
    sheet.cell(row=2, column=2, value=2.5)
    book.save(name)
expected_from_openpyxl("widest_row.xlsx", 0)


def serial(value):
    """A date, date and time or time as openpyxl reads it, as its spreadsheet serial number."""
    if isinstance(value, datetime.datetime):
        return (value - datetime.datetime(1899, 12, 30)) / datetime.timedelta(days=1)
    if isinstance(value, datetime.date):
        return float((value - datetime.date(1899, 12, 30)).days)
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second + value.microsecond / 1e6) / 86400
    return value


def trimmed(rows):
    """rows without their trailing empty rows and columns: openpyxl keeps a cell of empty text,
    the reader keeps rows and columns up to the last value."""
    rows = [[None if v == "" else v for v in r] for r in rows]
    while rows and all(v is None for v in rows[-1]):
        rows.pop()
    width = max((max((i + 1 for i, v in enumerate(r) if v is not None), default=0) for r in rows), default=0)
    return [r[:width] for r in rows]


def strings_package(name, strings, rows, sheet_target="worksheets/sheet1.xml", strings_target="sharedStrings.xml",
                    compression=zipfile.ZIP_DEFLATED):
    """An .xlsx written by hand with shared strings (the <si> items' XML) kept where strings_target
    says, found through the workbook's relationship and content type; its one sheet is kept where
    sheet_target says."""
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    sheet_part = posixpath.normpath(posixpath.join("xl", sheet_target))
    strings_part = posixpath.normpath(posixpath.join("xl", strings_target))
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                               '<Default Extension="xml" ContentType="application/xml"/>'
                               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                               f'<Override PartName="/{sheet_part}" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                               f'<Override PartName="/{strings_part}" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                               "</Types>",
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<?xml version="1.0"?><workbook {ns} xmlns:r="{rel}"><sheets>'
                           '<sheet name="data" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                                      f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="{sheet_target}"/>'
                                      f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="{strings_target}"/></Relationships>',
        strings_part: f'<?xml version="1.0" encoding="UTF-8"?><sst {ns}>{"".join(strings)}</sst>',
        sheet_part: f'<?xml version="1.0"?><worksheet {ns}><sheetData>{rows}</sheetData></worksheet>',
    }
    with zipfile.ZipFile(name, "w", compression) as z:
        for part, body in files.items():
            z.writestr(part, body.encode("utf-8"))


def expected_strings_package(name, trim=False):
    read = openpyxl.load_workbook(name, data_only=True).worksheets[0]
    rows = [[serial(c.value) for c in row] for row in read.iter_rows()]
    write_expected(name.replace(".xlsx", ".expected"), trimmed(rows) if trim else rows)


TWO_STRINGS = ["<si><t>name</t></si>", "<si><t>value</t></si>"]
TWO_ROWS = '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row><row r="2"><c r="A2"><v>7</v></c><c r="B2"><v>2.5</v></c></row>'

# Shared strings kept under another name than spreadsheet programs give them.
strings_package("renamed_strings.xlsx", TWO_STRINGS, TWO_ROWS, strings_target="strings/table.xml")
expected_strings_package("renamed_strings.xlsx")

# Targets written relative to the workbook's folder with "./" and "../".
strings_package("relative_targets.xlsx", TWO_STRINGS, TWO_ROWS, sheet_target="./worksheets/sheet1.xml",
                strings_target="../xl/sharedStrings.xml")
expected_strings_package("relative_targets.xlsx")

# Rows without their reference whose cells name their own rows, 3 and 5 (a cell without one
# follows in the row element's own row), and ISO 8601 date cells, read as serial numbers.
strings_package("cell_rows.xlsx", TWO_STRINGS,
                '<row><c r="A3"><v>1</v></c><c><v>2</v></c></row><row><c r="B5" t="s"><v>1</v></c></row>'
                '<row r="6"><c r="A6" t="d"><v>2020-01-02</v></c><c r="B6" t="d"><v>2020-01-02T18:00:00Z</v></c>'
                '<c r="C6" t="d"><v>12:00:00</v></c><c r="D6" t="d"><v>1900-03-01T06:00:00.5</v></c></row>')
expected_strings_package("cell_rows.xlsx")

# The first row gives a cell twice, in order, every other cell in order: the later counts.
strings_package("repeated_cell.xlsx", TWO_STRINGS,
                '<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c><c r="B1"><v>3</v></c></row>'
                '<row r="2"><c r="A2"><v>4</v></c><c r="B2"><v>5</v></c></row>')
expected_strings_package("repeated_cell.xlsx")

# Empty shared strings in cells after the values: no value, so no column or row of the table.
strings_package("empty_strings.xlsx", TWO_STRINGS + ["<si><t></t></si>", "<si/>"],
                '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
                '<row r="2"><c r="A2"><v>7</v></c><c r="B2" t="s"><v>3</v></c><c r="D2" t="s"><v>2</v></c></row>'
                '<row r="3"><c r="A3" t="s"><v>3</v></c></row>')
expected_strings_package("empty_strings.xlsx", trim=True)

# Shared strings with phonetic runs, as spreadsheet programs write Japanese text: the runs'
# reading is left out.
strings_package("phonetic.xlsx", ['<si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1" type="noConversion"/></si>',
                                  '<si><r><t>東</t></r><r><t>京</t></r><rPh sb="0" eb="2"><t>とうきょう</t></rPh></si>'],
                '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>')
expected_strings_package("phonetic.xlsx")


def patched_sizes(name, size):
    """A copy of renamed_strings.xlsx whose shared strings' entry states size as their unpacked size,
    in its local and its central header."""
    data = bytearray(open("renamed_strings.xlsx", "rb").read())
    local = zipfile.ZipFile("renamed_strings.xlsx").getinfo("xl/strings/table.xml").header_offset
    central = data.find(b"PK\x01\x02")
    while data[central + 46:central + 46 + int.from_bytes(data[central + 28:central + 30], "little")] != b"xl/strings/table.xml":
        central = data.find(b"PK\x01\x02", central + 4)
    data[local + 22:local + 26] = size.to_bytes(4, "little")
    data[central + 24:central + 28] = size.to_bytes(4, "little")
    open(name, "wb").write(data)


# Damaged shared strings, which openpyxl refuses too: a stored part whose text no longer gives its
# CRC, one that unpacks to more than its stated size. And one whose stated size is beyond the
# reader's bound for a part (openpyxl, which has no such bound, reads it).
strings_package("strings_crc.xlsx", TWO_STRINGS, TWO_ROWS, strings_target="strings/table.xml",
                compression=zipfile.ZIP_STORED)
data = open("strings_crc.xlsx", "rb").read()
open("strings_crc.xlsx", "wb").write(data.replace(b"<t>name</t>", b"<t>nbme</t>", 1))
patched_sizes("strings_beyond_size.xlsx", 40)
patched_sizes("strings_too_large.xlsx", 300 << 20)
