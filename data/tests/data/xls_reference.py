#!/usr/bin/python3
"""Writes the .xls workbooks of the reader's tests into FOLDER with xlwt and prints what xlrd reads
from each. Per workbook: a line "file NAME", a line "rows N" and N lines of the rows of its first
sheet that holds a value (none when no sheet does), each cell as the hex digits of its UTF-8 bytes
("-" for an empty cell) with blanks between, up to the last column holding a value; numbers as
the reader writes them (integral ones without a point).
Usage: xls_reference.py FOLDER"""
import os
import sys

import xlrd
import xlwt


def counted(length, first):
    """A text of length characters that tells every place apart: numbers counted from first,
    each of them a comma and five digits."""
    return "".join(",%05d" % (first + k) for k in range(length // 6 + 1))[:length]


def long_strings(path):
    """Shared strings whose characters run over more than two records: the longest a cell holds
    (32,767 one-byte characters), two-byte ones, characters of one byte beyond ASCII, formatting
    runs; short strings before and after them."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("data")
    sheet.write(0, 0, "first")
    sheet.write(0, 1, 1.5)
    sheet.write(1, 0, counted(32767, 0))
    sheet.write(1, 1, "x")
    greek = "".join(chr(0x391 + k % 25) for k in range(12000))  # two bytes a character
    sheet.write(2, 0, greek + counted(100, 7))
    sheet.write(3, 2, "\u00e9" * 5 + counted(20000, 3))  # one byte a character, not ASCII
    bold = xlwt.easyfont("bold true")
    sheet.write_rich_text(4, 0, [("rich " * 2000, bold), counted(9000, 11), ("end", bold)])
    for r in range(5, 40):
        sheet.write(r, r % 3, "s%d" % r)
    book.save(path)


def styled_blanks(path):
    """Sixteen sheets of one styled blank cell in row 15,001 and column 256: no value, but each
    sheet a grid of 3.8 million cells to the library."""
    book = xlwt.Workbook()
    style = xlwt.easyxf("font: bold on")
    for s in range(16):
        book.add_sheet("s%d" % s).write(15000, 255, None, style)
    book.save(path)


def text(value):
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() and abs(value) < 1e15 else repr(value)
    return str(value)


def main():
    folder = sys.argv[1]
    for name, write in (("long strings.xls", long_strings), ("styled blanks.xls", styled_blanks)):
        path = os.path.join(folder, name)
        write(path)
        print("file", name)
        sheets = [s for s in xlrd.open_workbook(path).sheets() if s.nrows > 0]
        rows = [sheets[0].row_values(r) for r in range(sheets[0].nrows)] if sheets else []
        width = max((len(r) for r in rows), default=0)
        print("rows", len(rows))
        for r in rows:
            cells = [text(v) for v in r] + [""] * (width - len(r))
            print(" ".join(c.encode("utf-8").hex() or "-" for c in cells))


main()
