#!/usr/bin/python3
"""Prints what Python's csv module reads from the bytes of each CSV file given after the
delimiters (one delimiter character per file, in order). Per file: a line "error" when the text
ends inside a quoted field, else a line "rows N" and N lines of the row's cells, each cell as the
hex digits of its UTF-8 bytes ("-" for an empty cell), separated by blanks. Empty rows are left
out (the import leaves empty lines out); a UTF-8 byte-order mark is dropped as Python's
"utf-8-sig" codec drops it.
Usage: csv_reference.py DELIMITERS FILE..."""
import csv
import io
import sys


def read(text, delimiter, strict):
    return list(csv.reader(io.StringIO(text, newline=""), delimiter=delimiter, strict=strict))


def main():
    delimiters, files = sys.argv[1], sys.argv[2:]
    for delimiter, name in zip(delimiters, files):
        with open(name, "rb") as f:
            text = f.read().decode("utf-8-sig")
        try:
            read(text, delimiter, True)
        except csv.Error as e:
            if "unexpected end of data" in str(e):
                print("error")
                continue
        rows = [row for row in read(text, delimiter, False) if row]
        print("rows", len(rows))
        for row in rows:
            print(" ".join(cell.encode("utf-8").hex() or "-" for cell in row))


if __name__ == "__main__":
    main()
