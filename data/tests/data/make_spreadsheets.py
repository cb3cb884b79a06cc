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
