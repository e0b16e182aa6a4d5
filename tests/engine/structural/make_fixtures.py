#!/usr/bin/python3
"""Makes the workbooks of the structural edit tests with producers other than VELLO.

Run once from this folder: /usr/bin/python3 make_fixtures.py
Needs python3-openpyxl and soffice. structural_openpyxl.xlsx is openpyxl's; structural_libreoffice.xlsx
is the same workbook saved again by LibreOffice Calc.
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.table import Table

HERE = os.path.dirname(os.path.abspath(__file__))


def openpyxl_fixture(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for r in range(1, 11):
        ws.cell(r, 1, r)
        ws.cell(r, 2, 100 - r * 7 % 13)
        ws.cell(r, 11, "=A%d*2" % r)
    for at, f in [("C1", "=SUM(A1:A10)"), ("D1", "=A5"), ("E1", "=$A$5"), ("F1", "=A$5+$A5"),
                  ("G1", "=SUM(A:A)"), ("H1", "=SUM(A5:A10)"), ("I1", "=SUM(A6:A10)"),
                  ("C12", "=A10*2"), ("C13", "=SUM(A$1:A4)"), ("D13", "=B3+B4"), ("L1", "=A1+1")]:
        ws[at] = f
    ws.merge_cells("M3:N4")
    ws["M3"] = "merged"
    ws.conditional_formatting.add("A1:A10", CellIsRule(operator="greaterThan", formula=["5"],
                                                        fill=PatternFill("solid", fgColor="FFC7CE")))
    dv = DataValidation(type="whole", operator="between", formula1="0", formula2="1000")
    ws.add_data_validation(dv)
    dv.add("B1:B10")
    ws.print_area = "A1:I13"
    wb.defined_names.append(DefinedName("Block", attr_text="Data!$A$3:$A$7"))
    wb.defined_names.append(DefinedName("Five", attr_text="Data!$A$5"))
    other = wb.create_sheet("Other")
    for at, f in [("A1", "=Data!A5"), ("A2", "=SUM(Data!A3:A6)"), ("A3", "=Data!$A$4*10"),
                  ("A4", "=SUM(Data!A:A)"), ("A5", "=Data!B2"), ("A6", "=SUM(Block)"), ("A7", "=Five*2")]:
        other[at] = f
    tab = wb.create_sheet("Tab")
    tab.append(["Name", "Value"])
    for i in range(1, 5):
        tab.append(["n%d" % i, i * 10])
    tab.add_table(Table(displayName="Scores", ref="A1:B5"))
    tab["D1"] = "=SUM(B2:B5)"
    wb.save(path)


def libreoffice_copy(source, target):
    with tempfile.TemporaryDirectory() as work:
        profile = "file://" + os.path.join(work, "profile")
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        "xlsx:Calc MS Excel 2007 XML", "--outdir", work, source], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, os.path.basename(source)), target)


if __name__ == "__main__":
    openpyxl_fixture(os.path.join(HERE, "structural_openpyxl.xlsx"))
    libreoffice_copy(os.path.join(HERE, "structural_openpyxl.xlsx"), os.path.join(HERE, "structural_libreoffice.xlsx"))
