#!/usr/bin/python3
"""Recalculates the held-out workbook (make_heldout.py) with LibreOffice and with vello-batch and
lists every formula cell where the two differ, with the reason when the difference is known to be
right. Exits 1 when a difference has no reason. Not part of ctest (LibreOffice takes a minute):

    tests/formula_functions/heldout/compare_heldout.py build/vello-batch
"""
import csv
import io
import os
import re
import subprocess
import sys
import tempfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "oracle"))
from libreoffice import cached, file_formula, recalculate  # noqa: E402
import make_heldout  # noqa: E402

# Differences that are right, by a pattern of the formula as written in make_heldout.py: why VELLO's
# value stands.
EXPLAINED = [
    (r"=XLOOKUP\(", "LibreOffice 7.4 has no XLOOKUP (#NAME?); VELLO finds ID 5's income"),
    (r"=ROUND\(PERCENTRANK\(", "PERCENTRANK cuts the rank to 3 digits, as the documentation's example shows "
                               "(6/9 as 0.666); LibreOffice rounds it"),
    (r'=NUMBERVALUE\("1,234.5"\)', "the documentation ignores group separators before the decimal point; "
                                  "LibreOffice refuses them without a group separator argument"),
    (r"=WEEKNUM\(DATE\(2024,12,31\),2\)", "with weeks from Monday the week holding 1 January is week 1, so Monday 30 "
                                          "December 2024 starts week 53, as the documentation's system 1 says; "
                                          "LibreOffice gives the ISO week (1)"),
    (r'=COUNTIF\(Data!H2:H21,"\*"\)', "the wildcard * matches text only, as documented (one cell, n/a); "
                                      "LibreOffice matches numbers as text too"),
    (r"=INDEX\(\(Data!F2:F21,Data!G2:G21\)", "a union of references in parentheses is not read yet: the formula is kept "
                                           "as written (the formula language's work, not the functions')"),
]


def reason_for(formula):
    for pattern, reason in EXPLAINED:
        if re.match(pattern, formula):
            return reason
    return None


def vello_values(batch, path, sheet):
    out = subprocess.run([batch, "values", path, "--sheet", sheet, "--range", "A1:BZ2000"], capture_output=True, text=True,
                         check=True)
    return list(csv.reader(io.StringIO(out.stdout)))


def same(office, text):
    if isinstance(office, tuple):
        return text == office[1]
    if isinstance(office, bool):
        return text == ("TRUE" if office else "FALSE")
    if isinstance(office, str):  # an error value
        return text == office
    try:
        v = float(text)
    except ValueError:
        return False
    return abs(v - office) <= 1e-12 * abs(office) or abs(v - office) <= 1e-13


def main():
    batch = sys.argv[1] if len(sys.argv) > 1 else "build/vello-batch"
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "heldout.xlsx")
        make_heldout.main(path)
        # Newer functions carry their file prefix, as a file from the spreadsheet would.
        wb = openpyxl.load_workbook(path)
        for ws in wb.worksheets:
            for row in ws.iter_rows():
                for cell in row:
                    if isinstance(cell.value, str) and cell.value.startswith("="):
                        cell.value = file_formula(cell.value)
        wb.save(path)
        office = openpyxl.load_workbook(recalculate(path, tmp), data_only=True)
        formulas = openpyxl.load_workbook(path)
        unexplained = explained = total = 0
        for ws in formulas.worksheets:
            ours = vello_values(batch, path, ws.title)
            for row in ws.iter_rows():
                for cell in row:
                    if not (isinstance(cell.value, str) and cell.value.startswith("=")):
                        continue
                    total += 1
                    theirs = cached(office[ws.title][cell.coordinate])
                    r, c = cell.row - 1, cell.column - 1
                    text = ours[r][c] if r < len(ours) and c < len(ours[r]) else ""
                    if same(theirs, text):
                        continue
                    formula = cell.value.replace("_xlfn.", "")
                    reason = reason_for(formula)
                    shown = theirs[1] if isinstance(theirs, tuple) else theirs
                    print(f"{ws.title}!{cell.coordinate} {formula}: LibreOffice {shown!r}, VELLO {text!r}"
                          + (f" -- {reason}" if reason else " -- UNEXPLAINED"))
                    if reason:
                        explained += 1
                    else:
                        unexplained += 1
    print(f"{total} formula cells: {total - explained - unexplained} agree, {explained} differ for a known reason, "
          f"{unexplained} differ without one")
    return 1 if unexplained else 0


if __name__ == "__main__":
    sys.exit(main())
