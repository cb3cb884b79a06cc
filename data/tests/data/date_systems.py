#!/usr/bin/python3
"""Writes workbooks of one row of dates, times and numbers in the 1900 and in the 1904 date system
into FOLDER: .xlsx with openpyxl (date-styled numbers, and ISO 8601 date cells), .xls with xlwt
(date-styled numbers). Prints per workbook a line of its file name and the values openpyxl or
xlrd reads from it, tab-separated, dates and times as serial numbers of the 1900 date system (days
since 1899-12-30) and durations in days.
Usage: date_systems.py FOLDER"""
import datetime
import os
import sys

import openpyxl
from openpyxl.utils.datetime import MAC_EPOCH
import xlrd
import xlwt

# (value, number format): built-in date formats (14, 22; a time of day in the date-only one),
# custom ones (one with a locale part), a plain number, a duration, and formats whose letters are
# quoted or escaped (no dates).
CELLS = [
    (datetime.datetime(2024, 1, 15, 12), "mm-dd-yy"),
    (datetime.datetime(2024, 1, 15, 6), "m/d/yy h:mm"),
    (datetime.datetime(1999, 12, 31, 18), "yyyy-mm-dd h:mm:ss"),
    (datetime.datetime(1904, 1, 2), '[$-409]d/m/yyyy;@'),
    (45306.5, "General"),
    (datetime.timedelta(days=1, hours=12), "[h]:mm:ss"),
    (2.5, '0.0" days"'),
    (3.0, "\\d0"),
]
# The cells an .xls holds: dates of date formats and a plain number.
XLS_CELLS = CELLS[:5]


def serial(value):
    """A date and time or a duration as openpyxl or xlrd reads it, as a 1900 serial number or days."""
    if isinstance(value, datetime.datetime):
        return (value - datetime.datetime(1899, 12, 30)) / datetime.timedelta(days=1)
    if isinstance(value, datetime.timedelta):
        return value / datetime.timedelta(days=1)
    return float(value)


def write_xlsx(path, epoch, iso):
    book = openpyxl.Workbook()
    book.epoch = epoch
    book.iso_dates = iso
    sheet = book.active
    for column, (value, number_format) in enumerate(CELLS, start=1):
        cell = sheet.cell(row=1, column=column, value=value)
        cell.number_format = number_format
    book.save(path)
    read = openpyxl.load_workbook(path).worksheets[0]
    return [serial(c.value) for c in next(read.iter_rows())]


def write_xls(path, date1904):
    book = xlwt.Workbook()
    book.dates_1904 = date1904
    sheet = book.add_sheet("data")
    for column, (value, number_format) in enumerate(XLS_CELLS):
        sheet.write(0, column, value, xlwt.easyxf(num_format_str=number_format))
    book.save(path)
    read = xlrd.open_workbook(path)
    cells = read.sheet_by_index(0).row(0)
    return [serial(xlrd.xldate_as_datetime(c.value, read.datemode)) if c.ctype == xlrd.XL_CELL_DATE
            else float(c.value) for c in cells]


def main():
    folder = sys.argv[1]
    written = []
    for epoch, system in ((openpyxl.utils.datetime.WINDOWS_EPOCH, "1900"), (MAC_EPOCH, "1904")):
        for iso, kind in ((False, "dates"), (True, "iso")):
            name = f"{kind}_{system}.xlsx"
            written.append((name, write_xlsx(os.path.join(folder, name), epoch, iso)))
        name = f"dates_{system}.xls"
        written.append((name, write_xls(os.path.join(folder, name), system == "1904")))
    for name, values in written:
        print("\t".join([name] + [repr(v) for v in values]))


main()
