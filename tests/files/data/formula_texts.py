#!/usr/bin/python3
"""What openpyxl reads from xlsx files: every formula cell's formula text as the file stores it
(shared formulas spelt out for each cell), or with --values the values cached in the file.

    formula_texts.py [--values] FILE...

Prints "== FILE" and then one line per cell, "Sheet!A1<TAB>text", sheets in file order.
"""
import sys

import openpyxl


def main(args):
    values = args and args[0] == "--values"
    if values:
        args = args[1:]
    for path in args:
        print("== " + path)
        formulas = openpyxl.load_workbook(path)
        cached = openpyxl.load_workbook(path, data_only=True) if values else None
        for ws in formulas.worksheets:
            # The cells the sheet holds, not every cell of its dimension: a style over whole
            # columns would make that a million rows.
            for _, cell in sorted(ws._cells.items()):
                text = cell.value
                if hasattr(text, "text"):  # an array formula
                    text = text.text
                if not isinstance(text, str) or not text.startswith("="):
                    continue
                if values:
                    value = cached[ws.title][cell.coordinate].value
                    if isinstance(value, float):
                        value = "%.12g" % value
                    text = repr(value)
                print(f"{ws.title}!{cell.coordinate}\t{text}")


if __name__ == "__main__":
    main(sys.argv[1:])
