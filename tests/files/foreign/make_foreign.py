#!/usr/bin/python3
"""Makes the .xls, .gnumeric and HTML fixtures of the foreign-file tests with other programs.

Run from this folder: /usr/bin/python3 make_foreign.py [--all]
Needs python3-openpyxl, LibreOffice (soffice) and Gnumeric (ssconvert).

1. Writes small source workbooks (src_*.xlsx) with openpyxl.
2. Converts each with LibreOffice into BIFF8 .xls (lo_*.xls), and with Gnumeric into BIFF8 .xls
   (gn_*.xls), BIFF5 .xls (gn_*_biff5.xls) and .gnumeric (gn_*.gnumeric).
   Copies python3-xlrd's example workbook.
3. The expected contents are each program's own reading of what it wrote: LibreOffice opens every
   .xls and saves it as xlsx (*.xls.expected.xlsx); Gnumeric opens its .gnumeric and saves it as xlsx
   (*.gnumeric.expected.xlsx). The tests compare VELLO's reading of a file with its expected xlsx.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.hyperlink import Hyperlink

HERE = os.path.dirname(os.path.abspath(__file__))


def features_source(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Trial", "Response", "Score", "When", "Flag", "Label"])
    rows = [
        (1, 0.25, -3.5, datetime.datetime(2024, 1, 15), True, "yes"),
        (2, 0.5, 12, datetime.datetime(1999, 12, 31, 12, 0), False, "no"),
        (3, 1e-7, 123456789.125, datetime.datetime(2000, 2, 29), True, "caf\u00e9 \u2013 \u00fcber"),
        (4, 0.75, 0, datetime.datetime(1900, 3, 1), False, ""),
        (5, 1.5, -0.001, datetime.datetime(2030, 6, 30, 23, 59, 59), True, "x" * 300),
    ]
    for r in rows:
        ws.append(list(r))
    # Formulas of many kinds: filled down (shared), absolute and mixed references, other sheets,
    # names, functions of fixed and varying arguments, strings, Booleans, errors, unary operators.
    for i in range(2, 7):
        ws[f"G{i}"] = f"=A{i}*B{i}+$C$2"
        ws[f"H{i}"] = f"=IF(E{i},\"on\",\"off\")&\" \"&TEXT(D{i},\"yyyy-mm-dd\")"
        ws[f"I{i}"] = f"=ROUND(SQRT(ABS(C{i})),3)-A$2"
    ws["J2"] = "=SUM(A2:A6)"
    ws["J3"] = "=AVERAGE(B2:B6,C2:C6)"
    ws["J4"] = "=VLOOKUP(3,A2:F6,6,FALSE)"
    ws["J5"] = "=COUNTIF(E2:E6,TRUE)"
    ws["J6"] = "=Other!B2*2+Rate"
    ws["J7"] = "=SUM(Other!A1:B3)"
    ws["J8"] = "='Sheet with space'!A1&\"!\""
    ws["J9"] = "=-A2^2+(A3-A4)*2%"
    ws["J10"] = "=1/0"
    ws["J11"] = "=ISNA(NA())"
    ws["J12"] = "=MAX(Scores)-MIN(Scores)"
    ws["J13"] = "=STDEV(C2:C6)"
    ws["J14"] = "=NORMSDIST(1.96)"
    ws["J15"] = "=DATE(2024,2,29)-D2"
    ws["J16"] = "=MID(F4,1,4)&LEN(F6)"
    ws["J17"] = "=SUMPRODUCT(A2:A6,B2:B6)"
    ws["J18"] = "=INDEX(C2:C6,MATCH(4,A2:A6,0))"
    ws["J19"] = "=AND(A2<A3,A3<=A4,A4<>A5,A5>=1)"
    ws["J20"] = "=CHOOSE(2,\"a\",\"b\",\"c\")"
    ws["J21"] = "=COUNT(A:A)"
    ws["J22"] = "=SUM(2:2)"
    ws["J23"] = "=PI()*1.5E-3"
    ws["J24"] = '="say ""hi"""'
    ws["K2"] = "=SUM(A2:A6*B2:B6)"
    ws.formula_attributes["K2"] = {"t": "array", "ref": "K2"}
    ws["K3"] = "=A2:A3*10"
    ws.formula_attributes["K3"] = {"t": "array", "ref": "K3:K4"}
    # Formats: number formats, fonts, fills, borders, alignment.
    ws["C2"].number_format = "0.00"
    ws["C3"].number_format = "#,##0.000"
    ws["C4"].number_format = "0.0%"
    ws["C5"].number_format = "0.00E+00"
    for i in range(2, 7):
        ws[f"D{i}"].number_format = "yyyy-mm-dd hh:mm:ss" if i in (3, 6) else "yyyy-mm-dd"
    ws["A1"].font = Font(bold=True, italic=True, size=12, color="FF0000")
    ws["B1"].fill = PatternFill("solid", fgColor="FFFF00")
    thin, medium = Side(style="thin"), Side(style="medium")
    ws["C1"].border = Border(left=thin, right=medium, top=thin, bottom=Side(style="double"))
    ws["D1"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
    ws["E1"].alignment = Alignment(horizontal="right", indent=0)
    # Layout: merges, widths, heights, hidden lines, frozen panes, a note, hyperlinks.
    ws.merge_cells("L1:M2")
    ws["L1"] = "merged"
    ws.column_dimensions["A"].width = 18
    ws.column_dimensions["F"].width = 30
    ws.column_dimensions["N"].hidden = True
    ws.row_dimensions[3].height = 30
    ws.row_dimensions[8].hidden = True
    ws.freeze_panes = "B2"
    ws["F2"].comment = Comment("A note on the label", "Rater")
    ws["L4"] = "site"
    ws["L4"].hyperlink = "https://example.org/study"
    ws["L5"] = "inside"
    ws["L5"].hyperlink = Hyperlink(ref="L5", location="Other!A1")
    other = wb.create_sheet("Other")
    other["A1"] = 10
    other["B1"] = 20
    other["A2"] = 30
    other["B2"] = 40.5
    other["A3"] = "=A1+A2"
    other["B3"] = "=Data!A2+Data!C3"
    spaced = wb.create_sheet("Sheet with space")
    spaced["A1"] = "spaced"
    hidden = wb.create_sheet("Hidden")
    hidden["A1"] = 1
    hidden.sheet_state = "hidden"
    wb.defined_names.append(DefinedName("Rate", attr_text="Other!$A$1"))
    wb.defined_names.append(DefinedName("Scores", attr_text="Data!$C$2:$C$6"))
    wb.defined_names.append(DefinedName("Half", attr_text="0.5"))
    wb.active = 0
    wb.save(path)


def large_source(path):
    # A bigger sheet: many rows of numbers, text and a formula column filled down.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Trials"
    ws.append(["id", "x", "y", "group", "sum"])
    for i in range(1, 401):
        ws.append([i, i * 0.5, (i * 7919) % 1000 / 7, "g%d" % (i % 4), f"=B{i + 1}+C{i + 1}"])
    wb.save(path)


def objects_source(path):
    # A chart over a small table: not modelled, so the notice after opening names it.
    from openpyxl.chart import BarChart, Reference
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Chart data"
    for row in [["group", "mean"], ["a", 1.5], ["b", 2.5], ["c", 0.5]]:
        ws.append(row)
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=4), titles_from_data=True)
    ws.add_chart(chart, "D2")
    wb.save(path)


def mac1904_source(path):
    # The 1904 date system of workbooks from old Macs.
    from openpyxl.utils.datetime import CALENDAR_MAC_1904
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Dates"
    ws.append(["when", "days later"])
    ws.append([datetime.datetime(2024, 3, 1), "=A2+30"])
    ws.append([datetime.datetime(1904, 1, 2), "=A3+0.5"])
    ws["A2"].number_format = ws["A3"].number_format = "yyyy-mm-dd"
    ws["B2"].number_format = ws["B3"].number_format = "yyyy-mm-dd hh:mm"
    wb.save(path)


def strings_source(path):
    # Enough distinct texts that the shared-string table of an .xls goes on in CONTINUE records, some
    # of them split there, in 8-bit and in 16-bit characters.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Texts"
    for i in range(1, 1201):
        ws.cell(row=i, column=1, value="participant %04d answered" % i)
        ws.cell(row=i, column=2, value="\u00e9\u00e8\u03b1\u03b2 %d \u2013 \u00fcber" % i)
        ws.cell(row=i, column=3, value="x" * (i % 97))
    wb.save(path)


def newer_source(path):
    # Functions newer than the format, which .xls files write as calls of add-in names, and the
    # Analysis ToolPak's, which they write through the add-in's link table.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Newer"
    ws["A1"] = 0.5
    ws["A2"] = datetime.datetime(2024, 1, 31)
    ws["A2"].number_format = "yyyy-mm-dd"
    ws["B1"] = '=IFERROR(1/0,"none")'
    ws["B2"] = "=_xlfn.NORM.S.DIST(A1,TRUE)"
    ws["B3"] = "=EDATE(A2,1)"
    ws["B3"].number_format = "yyyy-mm-dd"
    ws["B4"] = "=EOMONTH(A2,2)"
    ws["B4"].number_format = "yyyy-mm-dd"
    ws["B5"] = '=SUMIFS(A1:A2,A1:A2,">0")'
    ws["B6"] = "=NETWORKDAYS(A2,A2+30)"
    ws["B7"] = "=_xlfn.STDEV.S(A1:A2)"
    wb.save(path)


def tabs_source(path):
    # A sheet with a coloured tab beside a plain one.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Red"
    ws["A1"] = 1
    ws.sheet_properties.tabColor = "FF0000"
    wb.create_sheet("Plain")["A1"] = 2
    wb.save(path)


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def soffice(profile, target, path, outdir):
    run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", target,
         "--outdir", outdir, path])


def main():
    sources = {"features": features_source, "large": large_source, "objects": objects_source,
               "mac1904": mac1904_source, "strings": strings_source, "newer": newer_source,
               "tabs": tabs_source}
    # Only what is missing is made, so that the committed files stay as they are; --all makes everything.
    everything = "--all" in sys.argv
    tmp = tempfile.mkdtemp(prefix="vello-foreign-")
    profile = os.path.join(tmp, "profile")
    try:
        for name, make in sources.items():
            src = os.path.join(HERE, f"src_{name}.xlsx")
            if os.path.exists(src) and not everything:
                continue
            make(src)
            # LibreOffice: BIFF8.
            soffice(profile, "xls:MS Excel 97", src, tmp)
            shutil.move(os.path.join(tmp, f"src_{name}.xls"), os.path.join(HERE, f"lo_{name}.xls"))
            # Gnumeric: BIFF8, BIFF5 and its own format.
            run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", src, os.path.join(HERE, f"gn_{name}.xls")])
            run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff7", src,
                 os.path.join(HERE, f"gn_{name}_biff5.xls")])
            run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax", src, os.path.join(HERE, f"gn_{name}.gnumeric")])
        # A workbook the well-known spreadsheet wrote, shipped with python3-xlrd (BSD licence, see
        # README.md), with names of every scope.
        if everything or not os.path.exists(os.path.join(HERE, "xlrd_namesdemo.xls")):
            shutil.copy("/usr/share/doc/python3-xlrd/examples/namesdemo.xls", os.path.join(HERE, "xlrd_namesdemo.xls"))
        # The expected readings.
        for f in sorted(os.listdir(HERE)):
            path = os.path.join(HERE, f)
            if os.path.exists(path + ".expected.xlsx") and not everything:
                continue
            if f.endswith(".xls"):
                soffice(profile, "xlsx:Calc MS Excel 2007 XML", path, tmp)
                shutil.move(os.path.join(tmp, f[:-4] + ".xlsx"), path + ".expected.xlsx")
            elif f.endswith(".gnumeric"):
                run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", path, path + ".expected.xlsx"])
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
