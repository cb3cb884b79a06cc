#!/usr/bin/python3
"""Writes a table of stations whose rows lack their last cells into FOLDER as "short rows.csv"
(each row ended by the delimiters of its empty cells), "short rows.xlsx" (openpyxl) and
"short rows.xls" (xlwt), the missing cells of the spreadsheets not written, and prints the rows
that csv, openpyxl and xlrd read back from each: per file a line "NAME<tab>ROWS" and ROWS lines
of cells separated by tabs, each row up to the widest, numbers as the import writes them
(integral ones without a point).
Usage: short_rows_reference.py FOLDER"""
import csv
import os
import sys

import openpyxl
import xlrd
import xlwt

ROWS = [
    ["station", "x", "y", "mag", "remark"],
    ["A1", 528540, 6100000, 48210.5, "quiet"],
    ["A2", 528550, 6100010, 48212.25],
    ["A3", 528560, 6100020],
    ["A4", 528570, 6100030, 48215, "last"],
    ["A5", 528580],
]
WIDTH = max(len(r) for r in ROWS)


def text(value):
    if value is None:
        return ""
    if isinstance(value, float):
        return str(int(value)) if value.is_integer() else repr(value)
    return str(value)


def show(name, rows):
    print(name, len(rows), sep="\t")
    for r in rows:
        cells = [text(v) for v in r]
        print("\t".join(cells + [""] * (WIDTH - len(cells))))


def main():
    folder = sys.argv[1]

    path = os.path.join(folder, "short rows.csv")
    with open(path, "w", newline="") as f:
        csv.writer(f).writerows(r + [""] * (WIDTH - len(r)) for r in ROWS)
    with open(path, newline="") as f:
        show("short rows.csv", list(csv.reader(f)))

    path = os.path.join(folder, "short rows.xlsx")
    book = openpyxl.Workbook()
    for r in ROWS:
        book.active.append(r)
    book.save(path)
    show("short rows.xlsx", list(openpyxl.load_workbook(path).active.iter_rows(values_only=True)))

    path = os.path.join(folder, "short rows.xls")
    book = xlwt.Workbook()
    sheet = book.add_sheet("stations")
    for i, r in enumerate(ROWS):
        for j, v in enumerate(r):
            sheet.write(i, j, v)
    book.save(path)
    read = xlrd.open_workbook(path).sheet_by_index(0)
    show("short rows.xls", [read.row_values(i) for i in range(read.nrows)])


main()
