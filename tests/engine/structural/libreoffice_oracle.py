#!/usr/bin/python3
"""Performs the structural edits of StructuralEditOracleTest.cpp in LibreOffice Calc, through its UNO API,
on the fixture workbooks, and writes what LibreOffice gives into expected_<fixture>.txt.

Run from this folder: /usr/bin/python3 libreoffice_oracle.py
Needs soffice and python3-uno (and python3-openpyxl, which reads the results LibreOffice saved).

Each line of an expected file is tab-separated: the case, then
  cell  <sheet>  <A1>  <formula or "">  <n|s|b|e|>  <value>
  name  <name>  <refers to>
  merge <sheet> <range>          print <sheet> <range>          table <name> <range>
  cf    <sheet> <ranges>          dv    <sheet> <ranges>
"""
import os
import subprocess
import sys
import tempfile
import time

import openpyxl
import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellAddress, CellRangeAddress
from com.sun.star.sheet.CellInsertMode import DOWN as INSERT_DOWN, RIGHT as INSERT_RIGHT
from com.sun.star.sheet.CellDeleteMode import UP as DELETE_UP, LEFT as DELETE_LEFT
from com.sun.star.sheet.FillDirection import TO_BOTTOM

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = ["structural_openpyxl", "structural_libreoffice"]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def area(sheet_index, c1, r1, c2, r2):
    a = CellRangeAddress()
    a.Sheet, a.StartColumn, a.StartRow, a.EndColumn, a.EndRow = sheet_index, c1, r1, c2, r2
    return a


def cell(sheet_index, c, r):
    a = CellAddress()
    a.Sheet, a.Column, a.Row = sheet_index, c, r
    return a


def sort_b_descending(doc):
    sheet = doc.Sheets.getByName("Data")
    rng = sheet.getCellRangeByName("A1:L10")
    desc = rng.createSortDescriptor()
    field = uno.createUnoStruct("com.sun.star.table.TableSortField")
    field.Field = 1
    field.IsAscending = False
    for p in desc:
        if p.Name == "SortFields":
            p.Value = uno.Any("[]com.sun.star.table.TableSortField", (field,))
        elif p.Name == "ContainsHeader":
            p.Value = False
    uno.invoke(rng, "sort", (desc,))


# The cases: name -> what LibreOffice does. Zero-based indices, as UNO counts.
CASES = {
    "insert-rows-5-2": lambda d: d.Sheets.getByName("Data").Rows.insertByIndex(4, 2),
    "insert-rows-11-3": lambda d: d.Sheets.getByName("Data").Rows.insertByIndex(10, 3),
    "insert-row-1": lambda d: d.Sheets.getByName("Data").Rows.insertByIndex(0, 1),
    "delete-row-5": lambda d: d.Sheets.getByName("Data").Rows.removeByIndex(4, 1),
    "delete-rows-1-4": lambda d: d.Sheets.getByName("Data").Rows.removeByIndex(0, 4),
    "delete-row-10": lambda d: d.Sheets.getByName("Data").Rows.removeByIndex(9, 1),
    "delete-rows-3-7": lambda d: d.Sheets.getByName("Data").Rows.removeByIndex(2, 5),
    "insert-column-1": lambda d: d.Sheets.getByName("Data").Columns.insertByIndex(0, 1),
    "delete-column-2": lambda d: d.Sheets.getByName("Data").Columns.removeByIndex(1, 1),
    "delete-column-1": lambda d: d.Sheets.getByName("Data").Columns.removeByIndex(0, 1),
    "insert-table-row-3": lambda d: d.Sheets.getByName("Tab").Rows.insertByIndex(2, 1),
    "insert-cells-A2-down": lambda d: d.Sheets.getByName("Data").insertCells(area(0, 0, 1, 0, 1), INSERT_DOWN),
    "delete-cells-A3A4-up": lambda d: d.Sheets.getByName("Data").removeRange(area(0, 0, 2, 0, 3), DELETE_UP),
    "insert-cells-A2B4-right": lambda d: d.Sheets.getByName("Data").insertCells(area(0, 0, 1, 1, 3), INSERT_RIGHT),
    "delete-cells-A5-left": lambda d: d.Sheets.getByName("Data").removeRange(area(0, 0, 4, 0, 4), DELETE_LEFT),
    "copy-D1F1-to-D20": lambda d: d.Sheets.getByName("Data").copyRange(cell(0, 3, 19), area(0, 3, 0, 5, 0)),
    "fill-L1-down-10000": lambda d: d.Sheets.getByName("Data").getCellRangeByName("L1:L10000").fillAuto(TO_BOTTOM, 1),
    "sort-A1L10-by-B-descending": sort_b_descending,
    "move-A1A4-to-P1": lambda d: d.Sheets.getByName("Data").moveRange(cell(0, 15, 0), area(0, 0, 0, 0, 3)),
    "move-B2B3-to-Other-C1": lambda d: d.Sheets.getByName("Other").moveRange(cell(1, 2, 0), area(0, 1, 1, 1, 2)),
}


def value_fields(v):
    if v is None:
        return "", ""
    if isinstance(v, bool):
        return "b", "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        return "n", repr(float(v))
    if isinstance(v, str) and v.startswith("#"):
        return "e", v
    return "s", str(v)


def describe(path, case):
    lines = []
    formulas = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    for ws in formulas.worksheets:
        vs = values[ws.title]
        for row in ws.iter_rows():
            for c in row:
                v = vs[c.coordinate].value
                if c.value is None and v is None:
                    continue
                f = c.value if isinstance(c.value, str) and c.value.startswith("=") else ""
                kind, text = value_fields(v)
                lines.append([case, "cell", ws.title, c.coordinate, f, kind, text])
        for m in sorted(str(r) for r in ws.merged_cells.ranges):
            lines.append([case, "merge", ws.title, m])
        for cf in ws.conditional_formatting:
            lines.append([case, "cf", ws.title, str(cf.sqref)])
        for dv in ws.data_validations.dataValidation:
            lines.append([case, "dv", ws.title, str(dv.sqref)])
        if ws.print_area:
            lines.append([case, "print", ws.title, ws.print_area if isinstance(ws.print_area, str) else ",".join(ws.print_area)])
        for name, t in ws.tables.items():
            lines.append([case, "table", name, t.ref if hasattr(t, "ref") else str(t)])
    for dn in formulas.defined_names.definedName:
        if not dn.name.startswith("_xlnm") and dn.localSheetId is None:
            lines.append([case, "name", dn.name, dn.attr_text])
    return lines


def main():
    work = tempfile.mkdtemp()
    pipe = "vello_structural_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
                               "--headless", "--invisible", "--norestore", "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(100):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.3)
    else:
        sys.exit("soffice did not answer")
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    try:
        for fixture in FIXTURES:
            out = []
            source = os.path.join(HERE, fixture + ".xlsx")
            out += describe(source, "original")
            for case, edit in CASES.items():
                doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
                edit(doc)
                doc.calculateAll()
                result = os.path.join(work, case + ".xlsx")
                doc.storeToURL(uno.systemPathToFileUrl(result), (prop("FilterName", "Calc MS Excel 2007 XML"),))
                doc.close(True)
                out += describe(result, case)
            with open(os.path.join(HERE, "expected_%s.txt" % fixture), "w") as f:
                for line in out:
                    f.write("\t".join(line) + "\n")
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(timeout=60)


if __name__ == "__main__":
    main()
