#!/usr/bin/python3
"""Writes the .xls workbooks of the reader's tests into FOLDER with xlwt (some with their shared
strings laid out by hand) and prints what xlrd reads from each. Per workbook: a line "file NAME",
a line "rows N" and N lines of the rows of its first sheet that holds a value (none when no sheet
does), each cell as the hex digits of its UTF-8 bytes ("-" for an empty cell) with blanks between,
up to the last column holding a value; numbers as the reader writes them (integral ones without a
point), date cells as the serial numbers of the 1900 date system they hold whatever the workbook's.
Usage: xls_reference.py FOLDER"""
import datetime
import os
import struct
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


def long_string_book(path, write_long, laid_out=None):
    """A workbook whose first cell holds a long string (write_long(sheet) writes it), the string
    "after" beside it and short strings in the five rows below, all to be read intact; its shared
    strings laid out by hand (hand_laid) when laid_out is given."""
    book = xlwt.Workbook()
    sheet = book.add_sheet("data")
    write_long(sheet)
    sheet.write(0, 1, "after")
    for r in range(1, 6):
        sheet.write(r, r % 2, "s%d" % r)
    if laid_out:
        hand_laid(book, laid_out)
    book.save(path)


def three_records(path):
    """A cell of 20,000 one-byte characters, whose characters run over exactly three records."""
    long_string_book(path, lambda sheet: sheet.write(0, 0, counted(20000, 0)))


def rich_runs(path):
    """A rich cell of 16,424 characters: its characters fill two records and its third formatting
    run begins a third."""
    bold = xlwt.easyfont("bold true")
    text = counted(16424, 0)
    runs = [(text[:10], bold), text[10:16000], (text[16000:], bold)]
    long_string_book(path, lambda sheet: sheet.write_rich_text(0, 0, runs))


class StringTable:
    """The records of a shared string table laid out by hand, as BIFF8 lays one out: records of at
    most 8,224 bytes, a string's header never split, its characters going on in the next record
    after a byte of flags that gives their width there, its runs and phonetic data going on
    without one."""

    def __init__(self, uses, count):
        self.records = [bytearray(struct.pack("<II", uses, count))]

    def room(self):
        return 8224 - len(self.records[-1])

    def header(self, length, options, counts=b""):
        data = struct.pack("<HB", length, options) + counts
        if self.room() < len(data):
            self.records.append(bytearray())
        self.records[-1] += data

    def characters(self, text, wide):
        data = text.encode("utf_16_le" if wide else "latin_1")
        while True:
            take = self.room() & ~1 if wide else self.room()
            self.records[-1] += data[:take]
            data = data[take:]
            if not data:
                return
            self.go_on(wide)

    def go_on(self, wide):
        """Ends the record inside a string's characters; they go on in the width wide."""
        self.records.append(bytearray([wide]))

    def extra(self, data):
        """Runs or phonetic data, which go on in the next record as they stand."""
        while True:
            take = self.room()
            self.records[-1] += data[:take]
            data = data[take:]
            if not data:
                return
            self.records.append(bytearray())

    def plain(self, text):
        wide = int(any(ord(c) > 0xFF for c in text))
        self.header(len(text), wide)
        self.characters(text, wide)

    def biff(self):
        return b"".join(struct.pack("<HH", 0x003C if k else 0x00FC, len(r)) + r for k, r in enumerate(self.records))


def hand_laid(book, special):
    """Makes book lay out its shared strings with StringTable: a string of special by the function
    special gives it, the others plainly."""
    sst = book._Workbook__sst

    def records():
        strings = sorted((index, text) for text, index in sst._str_indexes.items())
        table = StringTable(sst._add_calls, len(strings))
        for _, text in strings:
            special.get(text, StringTable.plain)(table, text)
        return table.biff()

    sst.get_biff_record = records


def phonetic_runs(path):
    """A cell of 16,424 characters with a phonetic guide: its characters fill two records and its
    phonetic data go on in a third (xlwt writes none, so the table is laid out by hand)."""
    text = counted(16424, 0)
    guide = "\u30ab\u30bf\u30ab\u30ca"
    # The phonetic data: a header, the font and settings, the guide's text and one run over it.
    body = (struct.pack("<HHHHH", 0, 0, 1, len(guide), len(guide)) + guide.encode("utf_16_le")
            + struct.pack("<HHH", 0, 0, len(guide)))
    ext = struct.pack("<HH", 1, len(body)) + body

    def with_guide(table, s):
        table.header(len(s), 0x04, struct.pack("<I", len(ext)))
        table.characters(s, 0)
        table.extra(ext)

    long_string_book(path, lambda sheet: sheet.write(0, 0, text), {text: with_guide})


def width_switch(path):
    """A string whose characters start in one byte each, go on in two after a record break (Greek)
    and in one again after the next, as spreadsheet programs write them."""
    parts = [counted(5000, 0), "".join(chr(0x391 + k % 25) for k in range(3000)), "\u00e9" + counted(2000, 9)]
    text = "".join(parts)

    def switching(table, s):
        table.header(len(s), 0)
        table.characters(parts[0], 0)
        table.go_on(1)
        table.characters(parts[1], 1)
        table.go_on(0)
        table.characters(parts[2], 0)

    long_string_book(path, lambda sheet: sheet.write(0, 0, text), {text: switching})


class DoubleRk(xlwt.Cell.NumberCell):
    """A number written as spreadsheet programs write one whose double ends in 34 zero bits: as the
    RK value of its high 30 bits, which xlwt never writes."""
    __slots__ = ()

    def get_encoded_data(self):
        low, high = struct.unpack("<2I", struct.pack("<d", self.number))
        assert low == 0 and high & 3 == 0
        return 1, high


def dates(dates_1904):
    """Date, date-and-time and time cells in the workbook's date system: days, moments and times of
    day, and numbers of date formats at the edges: a time of day in a date-only format, a second's
    fraction, a time past 24 hours, zero and a negative number, days before 1900-03-01 and the
    29 February 1900 that the 1900 system counts. Numbers are written in each record that holds
    one: NUMBER, RK (an integer, hundredths, a double's high bits) and MULRK (adjacent RKs). A
    later sheet holds other dates at the same places."""

    def write(path):
        book = xlwt.Workbook()
        book.dates_1904 = dates_1904
        sheet = book.add_sheet("data", cell_overwrite_ok=True)
        styles = [xlwt.easyxf(num_format_str=f) for f in ("YYYY-MM-DD", "YYYY-MM-DD hh:mm", "hh:mm:ss")]
        rows = [
            (datetime.date(2024, 1, 15), datetime.datetime(2024, 1, 15, 12), datetime.time(12)),
            (datetime.date(1987, 6, 30), datetime.datetime(1999, 12, 31, 18, 45), datetime.time(6, 30, 15)),
            (datetime.datetime(2024, 1, 15, 12), 45306.123456789, 1.75),
            (59.5, 60.25, 0),
            (-1.5, 61, 0.999999),
        ]
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                sheet.write(r, c, value, styles[c])
        # RK values of a double's high bits: adjacent ones (a MULRK) and a single one, each written
        # first as xlwt writes it for the sheet's bounds.
        for r, c, value in ((5, 0, 45306.5), (5, 1, 1.75), (5, 2, 0.5), (6, 1, 1.75)):
            sheet.write(r, c, value, styles[c])
            sheet.row(r).insert_cell(c, DoubleRk(r, c, book.add_style(styles[c]), value))
        # A later sheet of other dates at the same places.
        other = book.add_sheet("other")
        for c, style in enumerate(styles):
            other.write(0, c, 1000.5, style)
        book.save(path)

    return write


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


def serial_1900(value, datemode):
    """A date cell's number as a serial number of the 1900 date system: 1462 days on in a workbook of
    the 1904 system."""
    return value + 1462 * datemode


def main():
    folder = sys.argv[1]
    for name, write in (("long strings.xls", long_strings), ("three records.xls", three_records),
                        ("rich runs.xls", rich_runs), ("phonetic runs.xls", phonetic_runs),
                        ("width switch.xls", width_switch), ("dates 1900.xls", dates(False)),
                        ("dates 1904.xls", dates(True)), ("styled blanks.xls", styled_blanks)):
        path = os.path.join(folder, name)
        write(path)
        print("file", name)
        book = xlrd.open_workbook(path)
        sheets = [s for s in book.sheets() if s.nrows > 0]
        rows = []
        for r in range(sheets[0].nrows if sheets else 0):
            cells = sheets[0].row(r)
            rows.append([serial_1900(c.value, book.datemode) if c.ctype == xlrd.XL_CELL_DATE else c.value
                         for c in cells])
        width = max((len(r) for r in rows), default=0)
        print("rows", len(rows))
        for r in rows:
            cells = [text(v) for v in r] + [""] * (width - len(r))
            print(" ".join(c.encode("utf-8").hex() or "-" for c in cells))


main()
