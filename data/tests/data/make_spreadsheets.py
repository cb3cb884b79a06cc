#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the import tests and, beside each, the cell texts that
openpyxl or xlrd read from it (one row per line, cells separated by tabs), which the reader's
tests compare with. Run from this folder: python3 make_spreadsheets.py"""
import datetime
import io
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
