#!/usr/bin/python3
"""Makes the workbooks of the round-trip fidelity test with producers other than VELLO.

Run from this folder: /usr/bin/python3 make_corpus.py
Needs python3-openpyxl, python3-xlsxwriter and libreoffice-calc-nogui (soffice). Every workbook holds
content VELLO must keep when it saves: formatting, merges, notes, links, panes, page set-up, sheet
states and colours, document properties, charts, images, shapes, tables, conditional formats, data
validation, filters, sparklines, names, macros, the 1904 date system.
"""
import datetime
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

import openpyxl
import xlsxwriter
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.worksheet.table import Table, TableStyleInfo

HERE = os.path.dirname(os.path.abspath(__file__))


def png(width=4, height=3, rgb=(200, 40, 40)):
    """A small solid PNG, written by hand so no image library is needed."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def study_rows():
    return [["Criterion", "Judgment", "Cue", "When"],
            [1, 0, 2.5, datetime.date(2024, 1, 15)],
            [0, 1, 3.25, datetime.date(2024, 2, 29)],
            [1, 1, 4.0, datetime.date(2024, 3, 1)],
            [0, 0, 1.75, datetime.date(2024, 3, 2)]]


def openpyxl_workbook():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for row in study_rows():
        ws.append(row)
    ws["F1"] = "Total"
    ws["F2"] = "=SUM(C2:C5)"
    ws["A1"].font = Font(name="Arial", size=14, bold=True, italic=True, underline="single", color="FF1F497D")
    ws["B1"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True, text_rotation=45, indent=1)
    ws["C1"].fill = PatternFill("solid", fgColor="FF4F81BD")
    ws["D1"].fill = PatternFill("solid", fgColor="FFFFC7CE")
    ws["D1"].border = Border(bottom=Side(style="medium", color="FF00B050"))
    for r in range(2, 6):
        ws.cell(r, 4).number_format = "yyyy-mm-dd"
    ws.row_dimensions[1].height = 30
    ws.row_dimensions[7].hidden = True
    ws.column_dimensions["E"].hidden = True
    ws.column_dimensions["C"].width = 18
    for r in range(3, 6):
        ws.row_dimensions[r].outlineLevel = 1
    ws.freeze_panes = "B2"
    ws.merge_cells("A10:C11")
    ws["A10"] = "Merged note"
    ws["A2"].comment = Comment("Checked by hand", "Ann Teacher")
    ws["F1"].hyperlink = "https://example.org/study"
    ws["A12"] = "Back to the top"
    ws["A12"].hyperlink = "#Data!A1"
    ws.conditional_formatting.add("C2:C5", CellIsRule(operator="greaterThan", formula=["3"],
                                                      fill=PatternFill("solid", fgColor="FFFFEB9C")))
    ws.conditional_formatting.add("B2:B5", ColorScaleRule(start_type="min", start_color="FFF8696B",
                                                          end_type="max", end_color="FF63BE7B"))
    dv = DataValidation(type="list", formula1='"0,1"', allow_blank=True)
    ws.add_data_validation(dv)
    dv.add("A2:A5")
    ws.print_area = "A1:F12"
    ws.print_title_rows = "1:1"
    chart = BarChart()
    chart.title = "Cue by trial"
    chart.add_data(Reference(ws, min_col=3, min_row=1, max_row=5), titles_from_data=True)
    ws.add_chart(chart, "H2")

    scores = wb.create_sheet("Scores")
    scores.append(["Name", "Score"])
    for name, score in [("a", 1), ("b", 2), ("c", 3)]:
        scores.append([name, score])
    table = Table(displayName="ScoreTable", ref="A1:B4")
    table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
    scores.add_table(table)
    scores.sheet_properties.tabColor = "FF00B050"
    scores.auto_filter.ref = None

    filtered = wb.create_sheet("Filtered")
    filtered.append(["Group", "Value"])
    for g, v in [("x", 1), ("y", 2), ("x", 3)]:
        filtered.append([g, v])
    filtered.auto_filter.ref = "A1:B4"

    hidden = wb.create_sheet("Hidden")
    hidden["A1"] = "kept out of sight"
    hidden.sheet_state = "hidden"
    secret = wb.create_sheet("Secret")
    secret["A1"] = 42
    secret.sheet_state = "veryHidden"
    secret.sheet_properties.tabColor = "FFC00000"

    wb.defined_names.append(DefinedName("CueTotal", attr_text="Data!$F$2"))
    wb.properties.title = "Lens study"
    wb.properties.creator = "Ann Teacher"
    wb.properties.subject = "Judgment"
    wb.save(os.path.join(HERE, "openpyxl_features.xlsx"))


def xlsxwriter_workbook(name, date_1904=False, vba=None):
    path = os.path.join(HERE, name)
    wb = xlsxwriter.Workbook(path, {"date_1904": date_1904})
    ws = wb.add_worksheet("Data")
    bold = wb.add_format({"bold": True, "font_color": "#9C0006", "bg_color": "#FFC7CE", "font_name": "Arial"})
    date = wb.add_format({"num_format": "yyyy-mm-dd"})
    wrap = wb.add_format({"text_wrap": True, "valign": "vcenter", "align": "center", "rotation": 90})
    for r, row in enumerate(study_rows()):
        for c, v in enumerate(row):
            if isinstance(v, datetime.date):
                ws.write_datetime(r, c, datetime.datetime(v.year, v.month, v.day), date)
            else:
                ws.write(r, c, v, bold if r == 0 else None)
    ws.write_formula("F2", "=SUM(C2:C5)", None, 11.5)
    ws.write("G1", "Wrapped heading text", wrap)
    ws.set_row(0, 28)
    ws.set_row(6, None, None, {"hidden": True})
    ws.set_column("H:H", None, None, {"hidden": True})
    ws.set_column("I:J", 14, None, {"level": 1})
    for r in range(2, 5):
        ws.set_row(r, None, None, {"level": 1})
    ws.freeze_panes(1, 1)
    ws.merge_range("A10:C11", "Merged", bold)
    ws.write_comment("A2", "Checked by hand", {"author": "Ann Teacher"})
    ws.write_url("F1", "https://example.org/study", string="Study page")
    ws.write_url("A12", "internal:Data!A1", string="Back to the top")
    ws.conditional_format("C2:C5", {"type": "cell", "criteria": ">", "value": 3, "format": bold})
    ws.conditional_format("B2:B5", {"type": "data_bar"})
    ws.data_validation("A2:A5", {"validate": "list", "source": ["0", "1"]})
    ws.autofilter("A1:D5")
    ws.add_sparkline("E2", {"range": "Data!A2:C2"})
    ws.print_area("A1:F12")
    ws.repeat_rows(0)
    ws.insert_textbox("L2", "A text box", {"width": 160, "height": 40})
    ws.insert_image("L8", "bar.png", {"image_data": io.BytesIO(png(rgb=(40, 90, 200)))})
    chart = wb.add_chart({"type": "line"})
    chart.add_series({"name": "Cue", "values": "=Data!$C$2:$C$5", "categories": "=Data!$A$2:$A$5"})
    ws.insert_chart("L14", chart)
    ws.set_tab_color("#FF9900")

    scores = wb.add_worksheet("Scores")
    scores.add_table("A1:B4", {"name": "ScoreTable", "data": [["a", 1], ["b", 2], ["c", 3]],
                               "columns": [{"header": "Name"}, {"header": "Score"}]})
    hidden = wb.add_worksheet("Hidden")
    hidden.write("A1", "kept out of sight")
    hidden.hide()
    sheet_chart = wb.add_chart({"type": "column"})
    sheet_chart.add_series({"values": "=Data!$B$2:$B$5"})
    chartsheet = wb.add_chartsheet("Chart")
    chartsheet.set_chart(sheet_chart)
    wb.define_name("CueTotal", "=Data!$F$2")
    wb.set_properties({"title": "Lens study", "author": "Ann Teacher", "keywords": "lens, judgment"})
    wb.set_custom_property("Course", "Judgment 101")
    if vba:
        wb.add_vba_project(io.BytesIO(vba), is_stream=True)
    wb.close()


def libreoffice_workbooks():
    # LibreOffice's own xlsx and ods, converted from the flat file beside this script; and an ods of
    # the openpyxl workbook, whose chart VELLO cannot keep from an ods.
    out = tempfile.mkdtemp()
    try:
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out,
                        os.path.join(HERE, "libreoffice_features.fods")], check=True, capture_output=True)
        shutil.copy(os.path.join(out, "libreoffice_features.xlsx"), HERE)
        subprocess.run(["soffice", "--headless", "--convert-to", "ods", "--outdir", out,
                        os.path.join(HERE, "libreoffice_features.fods")], check=True, capture_output=True)
        shutil.copy(os.path.join(out, "libreoffice_features.ods"), HERE)
        subprocess.run(["soffice", "--headless", "--convert-to", "ods", "--outdir", out,
                        os.path.join(HERE, "openpyxl_features.xlsx")], check=True, capture_output=True)
        shutil.copy(os.path.join(out, "openpyxl_features.ods"), os.path.join(HERE, "libreoffice_chart.ods"))
    finally:
        shutil.rmtree(out)


def libreoffice_ods_and_its_xlsx(wb, stem):
    """Saves the workbook, has LibreOffice make an ods of it and then its own xlsx of that ods, and keeps
    both as STEM.ods and STEM.xlsx: the ods as LibreOffice writes it, the xlsx saying what it means."""
    out = tempfile.mkdtemp()
    try:
        source = os.path.join(out, stem + ".xlsx")
        wb.save(source)
        subprocess.run(["soffice", "--headless", "--convert-to", "ods", "--outdir", out, source], check=True,
                       capture_output=True)
        shutil.copy(os.path.join(out, stem + ".ods"), HERE)
        back = os.path.join(out, "back")
        os.mkdir(back)
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", back,
                        os.path.join(HERE, stem + ".ods")], check=True, capture_output=True)
        shutil.copy(os.path.join(back, stem + ".xlsx"), HERE)
    finally:
        shutil.rmtree(out)


def libreoffice_layout_workbooks():
    # Number formats, hyperlinks and print set-up as LibreOffice writes them in ods, and LibreOffice's
    # xlsx of that same ods, which says what the ods means.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    formats = ["0.00", "#,##0", "#,##0.00", "0%", "0.0%", "0.00E+00", "# ?/?", "#,##0.00;[Red]-#,##0.00",
               '0.00;(0.00);"zero"', '"$"#,##0.00', "yyyy-mm-dd", "dd/mm/yyyy", "d mmmm yyyy", "ddd d mmm yy",
               "hh:mm", "h:mm AM/PM", "[h]:mm:ss", "mm:ss.0", "yyyy-mm-dd hh:mm:ss", "@", "0.000",
               '#,##0,"k"', "0.0#", '"Score "0;"Loss "0']
    values = [1234.5678, -1234.5678, 0.25, 0, 45321.75, 2.5]
    for r, code in enumerate(formats, start=1):
        ws.cell(r, 1, code)
        for c, v in enumerate(values, start=2):
            ws.cell(r, c, v).number_format = code
    ws["H1"] = "web"
    ws["H1"].hyperlink = "https://example.org/study?x=1"
    ws["H2"] = "inside"
    ws["H2"].hyperlink = Hyperlink(ref="H2", location="'Other data'!B3")
    ws["H3"] = "mail"
    ws["H3"].hyperlink = "mailto:ann@example.org"
    ws.print_area = "A1:G20"
    ws.print_title_rows = "1:1"
    other = wb.create_sheet("Other data")
    other["A1"] = 1
    other.print_title_cols = "A:B"
    libreoffice_ods_and_its_xlsx(wb, "libreoffice_layout")


def libreoffice_column_styles_workbooks():
    # Whole columns formatted (a number format with a red section, a bold font): LibreOffice keeps such
    # a style as the column's default cell style in ods and leaves the cells without a style of their
    # own; two cells have styles of their own. LibreOffice's xlsx of that ods says what it means.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.column_dimensions["B"].number_format = "0.00;[Red]-0.00"
    ws.column_dimensions["C"].font = Font(bold=True)
    for r in range(1, 41):
        ws.cell(r, 2, (r - 20) / 4).number_format = "0.00;[Red]-0.00"
        ws.cell(r, 3, r).font = Font(bold=True)
    ws["B5"].number_format = "0%"
    ws["C6"].font = Font(italic=True)
    ws["A1"] = 1.5
    libreoffice_ods_and_its_xlsx(wb, "libreoffice_column_styles")


def rewrite(path, changes):
    """Copies a package with some parts replaced (name -> bytes, or a function of the old bytes)."""
    with zipfile.ZipFile(path) as src:
        parts = {i.filename: src.read(i.filename) for i in src.infolist()}
    for name, change in changes.items():
        parts[name] = change(parts.get(name, b"")) if callable(change) else change
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for name, data in parts.items():
            dst.writestr(name, data)


def mac_1904_workbook():
    # A Mac workbook: the 1904 date system, and an extension element of the same name after it.
    xlsxwriter_workbook("mac_1904.xlsx", date_1904=True)
    ext = (b'<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
           b'xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">'
           b'<x14:workbookPr defaultImageDpi="220"/></ext></extLst></workbook>')
    rewrite(os.path.join(HERE, "mac_1904.xlsx"),
            {"xl/workbook.xml": lambda old: old.replace(b"</workbook>", ext)})


def threaded_comments_workbook():
    # Threaded comments as a current spreadsheet writes them beside their placeholder notes.
    path = os.path.join(HERE, "threaded_comments.xlsx")
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = 1
    ws["A1"].comment = Comment("[Threaded comment]\n\nYour version of this program lets you read this "
                               "threaded comment; however, any edits to it will get removed.", "tc=Ann")
    wb.save(path)
    person = "{A1B2C3D4-0000-0000-0000-000000000001}"
    threaded = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
                '<threadedComment ref="A1" dT="2024-01-15T10:00:00.00" personId="' + person + '" '
                'id="{00000000-0000-0000-0000-000000000001}"><text>Is this trial right?</text></threadedComment>'
                '<threadedComment ref="A1" dT="2024-01-15T11:00:00.00" personId="' + person + '" '
                'id="{00000000-0000-0000-0000-000000000002}" parentId="{00000000-0000-0000-0000-000000000001}">'
                '<text>Yes, checked.</text></threadedComment></ThreadedComments>')
    persons = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<personList xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
               '<person displayName="Ann Teacher" id="' + person + '" providerId="None"/></personList>')
    ns = "http://schemas.microsoft.com/office/2017/10/relationships/"
    rewrite(path, {
        "xl/threadedComments/threadedComment1.xml": threaded.encode(),
        "xl/persons/person.xml": persons.encode(),
        "xl/worksheets/_rels/sheet1.xml.rels": lambda old: old.replace(
            b"</Relationships>", ('<Relationship Id="rIdT1" Type="' + ns + 'threadedComment" '
                                  'Target="/xl/threadedComments/threadedComment1.xml"/></Relationships>').encode()),
        "xl/_rels/workbook.xml.rels": lambda old: old.replace(
            b"</Relationships>", ('<Relationship Id="rIdP1" Type="' + ns + 'person" '
                                  'Target="/xl/persons/person.xml"/></Relationships>').encode()),
        "[Content_Types].xml": lambda old: old.replace(
            b"</Types>", b'<Override PartName="/xl/threadedComments/threadedComment1.xml" '
                         b'ContentType="application/vnd.ms-excel.threadedcomments+xml"/>'
                         b'<Override PartName="/xl/persons/person.xml" '
                         b'ContentType="application/vnd.ms-excel.person+xml"/></Types>'),
    })


def libreoffice_kept_content_workbook():
    # LibreOffice's ods of the xlsxwriter workbook: a chart, an image, conditional formats, a
    # validation and an autofilter that VELLO does not model and must keep through its own ods save.
    out = tempfile.mkdtemp()
    try:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(out, "profile"), "--headless",
                        "--convert-to", "ods", "--outdir", out, os.path.join(HERE, "xlsxwriter_features.xlsx")],
                       check=True, capture_output=True)
        shutil.copy(os.path.join(out, "xlsxwriter_features.ods"), os.path.join(HERE, "libreoffice_kept.ods"))
    finally:
        shutil.rmtree(out)


def chart_only_workbook():
    # A workbook whose only sheet is a chart sheet, with its data in the chart itself.
    wb = openpyxl.Workbook()
    data = wb.active
    data.title = "Data"
    for v in [1, 3, 2]:
        data.append([v])
    chart = BarChart()
    chart.add_data(Reference(data, min_col=1, min_row=1, max_row=3))
    sheet = wb.create_chartsheet("Chart")
    sheet.add_chart(chart)
    wb.remove(data)
    wb.save(os.path.join(HERE, "chart_only.xlsx"))


if __name__ == "__main__" and len(sys.argv) > 1:
    # Only the makers named, for example: make_corpus.py libreoffice_layout_workbooks
    for maker in sys.argv[1:]:
        globals()[maker]()
elif __name__ == "__main__":
    openpyxl_workbook()
    xlsxwriter_workbook("xlsxwriter_features.xlsx")
    # Stands in for a macro project: VELLO keeps its bytes and never runs them.
    xlsxwriter_workbook("xlsxwriter_macros.xlsm", vba=b"VELLO test bytes standing in for a macro project")
    mac_1904_workbook()
    threaded_comments_workbook()
    chart_only_workbook()
    libreoffice_workbooks()
    libreoffice_layout_workbooks()
    libreoffice_column_styles_workbooks()
    libreoffice_kept_content_workbook()
