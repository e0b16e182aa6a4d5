#!/usr/bin/python3
"""Makes the fixture workbooks of the file tests with producers other than VELLO.

Run once from this folder: /usr/bin/python3 make_fixtures.py
Needs python3-openpyxl and libreoffice-calc-nogui (soffice). The expected cell values in
FixtureFilesTest.cpp are the values written here, by hand.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
from openpyxl.styles import Border, PatternFill, Side

HERE = os.path.dirname(os.path.abspath(__file__))


def openpyxl_fixture():
    # openpyxl writes absolute package paths and inline strings.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Criterion", "Judgment", "Score", "When", "Flag", "Sum", "Quantile", "Broken", "Missing"])
    ws.append([1, 0, 0.25, datetime.datetime(2024, 1, 15), True, "=A2+B2", "=_xlfn.NORM.S.INV(0.975)", "=SUM(", "#N/A"])
    ws.append([0, 1, -3.5e-5, datetime.datetime(1999, 12, 31, 12, 0), False, "=A3+B3"])
    ws["A1"].fill = PatternFill("solid", fgColor="C0C0C0")
    thin = Side(style="thin")
    ws["A1"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
    ws.column_dimensions["A"].width = 20
    other = wb.create_sheet("O'Brien")
    other["A1"] = "  padded  "
    other["A2"] = "=Data!A2*2"
    wb.save(os.path.join(HERE, "openpyxl_data.xlsx"))


def openpyxl_table_fixture():
    # A table with a totals row, formulas in it that read their own row, and formulas on another
    # sheet over its columns and parts, as the file stores them (no "@" shorthand).
    from openpyxl.worksheet.table import Table, TableColumn
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Region", "Units", "Price", "Total"])
    for region, units, price in [("North", 10, 2.5), ("South", 4, 10), ("East", 7, 3), ("West", 1, 100)]:
        ws.append([region, units, price, "=Sales[[#This Row],[Units]]*Sales[[#This Row],[Price]]"])
    ws.append(["Total", "=SUBTOTAL(109,Sales[Units])", None, "=SUBTOTAL(109,Sales[Total])"])
    table = Table(displayName="Sales", ref="A1:D6", totalsRowCount=1)
    table.tableColumns = [TableColumn(id=1, name="Region", totalsRowLabel="Total"),
                          TableColumn(id=2, name="Units", totalsRowFunction="sum"),
                          TableColumn(id=3, name="Price"),
                          TableColumn(id=4, name="Total", totalsRowFunction="sum")]
    ws.add_table(table)
    report = wb.create_sheet("Report")
    for formula in ["=SUM(Sales[Total])", "=COUNTA(Sales[#Headers])", "=ROWS(Sales[#All])", "=ROWS(Sales[#Data])",
                    "=SUM(Sales[#Totals])", "=INDEX(Sales[Region],2)", "=SUMPRODUCT(Sales[Units],Sales[Price])",
                    "=AVERAGE(Sales[[Units]:[Price]])", "=Sales[[#Headers],[Total]]",
                    '=SUMIF(Sales[Region],"East",Sales[Units])']:
        report.append([formula])
    wb.save(os.path.join(HERE, "openpyxl_table.xlsx"))


HANDMADE_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c><x:c r="B1" t="s"><x:v>0</x:v></x:c></x:row>
<x:row r="2"><x:c r="A2"><x:v>2</x:v></x:c><x:c r="B2"><x:f t="shared" ref="B2:C4" si="0">A2*10+$A$1</x:f><x:v>21</x:v></x:c><x:c r="C2"><x:f t="shared" si="0"/><x:v>0</x:v></x:c></x:row>
<x:row r="3"><x:c r="A3"><x:v>3</x:v></x:c><x:c r="B3"><x:f t="shared" si="0"/><x:v>31</x:v></x:c><x:c r="C3"><x:f t="shared" si="0"/><x:v>0</x:v></x:c></x:row>
<x:row r="4"><x:c r="A4"><x:v>4</x:v></x:c><x:c r="B4"><x:f t="shared" si="0"/><x:v>41</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5" t="d"><x:v>2024-03-01T06:00:00</x:v></x:c><x:c r="B5" t="e"><x:v>#DIV/0!</x:v></x:c><x:c r="C5" t="b"><x:v>1</x:v></x:c><x:c r="D5" t="str"><x:v>plain_x000D_str</x:v></x:c></x:row>
<x:row r="6"><x:c r="A6"><x:f t="array" ref="A6:B6">SUM(A1:A4)</x:f><x:v>10</x:v></x:c><x:c r="B6"><x:v>10</x:v></x:c></x:row>
</x:sheetData></x:worksheet>"""


def handmade_fixture():
    # Written by hand: namespace prefixes, rich text, phonetic runs, shared and array formulas.
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/></Relationships>',
        "book/main.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
        '<sheet name="SDT  1" sheetId="7" r:id="s1"/></sheets></workbook>',
        "book/_rels/main.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="./sheets/../sheets/one.xml"/>'
        '<Relationship Id="s2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/book/strings.xml"/>'
        "</Relationships>",
        "book/strings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<si><r><t>rich </t></r><r><rPr><b/></rPr><t xml:space="preserve">text</t></r><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si></sst>',
        "book/sheets/one.xml": HANDMADE_SHEET,
    }
    with zipfile.ZipFile(os.path.join(HERE, "handmade_shared.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def dynamic_array_fixture():
    # Written by hand as the dynamic-array spreadsheet stores its formulas: an array formula over the
    # spill area with cm="1", which points at the cell-metadata entry that marks it dynamic, and the
    # cached values of every spilled cell.
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    values = [3, 1, 4, 1, 5]
    rows = "".join(
        f'<row r="{r}"><c r="A{r}"><v>{v}</v></c>'
        + (f'<c r="B{r}" cm="1"><f t="array" ref="B1:B5">_xlfn._xlws.SORT(A1:A5)</f><v>{sorted(values)[0]}</v></c>' if r == 1
           else f'<c r="B{r}"><v>{sorted(values)[r - 1]}</v></c>')
        + (f'<c r="C{r}" cm="1"><f t="array" ref="C1:C4">_xlfn.UNIQUE(A1:A5)</f><v>3</v></c>' if r == 1
           else (f'<c r="C{r}"><v>{[3, 1, 4, 5][r - 1]}</v></c>' if r <= 4 else ""))
        + "</row>"
        for r, v in enumerate(values, start=1))
    parts = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/metadata.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml"/>'
        '</Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": f'<?xml version="1.0"?><workbook {ns} '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
        '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sheetMetadata" Target="metadata.xml"/>'
        "</Relationships>",
        "xl/metadata.xml": f'<?xml version="1.0"?><metadata {ns} '
        'xmlns:xda="http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray"><metadataTypes count="1">'
        '<metadataType name="XLDAPR" minSupportedVersion="120000" copy="1" pasteAll="1" pasteValues="1" merge="1" '
        'splitFirst="1" rowColShift="1" clearFormats="1" clearComments="1" assign="1" coerce="1" cellMeta="1"/>'
        '</metadataTypes><futureMetadata name="XLDAPR" count="1"><bk><extLst><ext uri="{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}">'
        '<xda:dynamicArrayProperties fDynamic="1" fCollapsed="0"/></ext></extLst></bk></futureMetadata>'
        '<cellMetadata count="1"><bk><rc t="1" v="0"/></bk></cellMetadata></metadata>',
        "xl/worksheets/sheet1.xml": f'<?xml version="1.0"?><worksheet {ns}><sheetData>{rows}</sheetData></worksheet>',
    }
    with zipfile.ZipFile(os.path.join(HERE, "dynamic_arrays.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def libreoffice_fixtures(stem="libreoffice_source", names=("libreoffice.ods", "libreoffice.xlsx")):
    # LibreOffice's own ods and xlsx, converted from the flat document beside this script.
    source = os.path.join(HERE, stem + ".fods")
    profile = tempfile.mkdtemp(prefix="vello-lo-profile-")
    out = tempfile.mkdtemp(prefix="vello-lo-out-")
    try:
        for target, name in (("ods", names[0]), ("xlsx:Calc MS Excel 2007 XML", names[1])):
            subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", target,
                            "--outdir", out, source], check=True, timeout=180)
            produced = os.path.join(out, stem + "." + target.split(":")[0])
            shutil.move(produced, os.path.join(HERE, name))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)


def function_prefix_fixture():
    # Functions VELLO does not compute, as files name them: with the prefixes of newer functions
    # (_xlfn., _xlfn._xlws.), LibreOffice's own, and plain old ones; and known ones beside them.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for row, value in enumerate([1, 2, 3, 4, 5], start=1):
        ws.cell(row, 1, value)
    for row, formula in enumerate([
            "=_xlfn.GAMMA(5)",
            "=_xlfn._xlws.FILTER(A1:A5,A1:A5>2)",
            "=FOOBAR(1)",
            "=FOOBAR(2)+_xlfn.GAMMA(0.5)",
            "=_xlfn.SEC(1)",
            "=_xlfn.ERF.PRECISE(1)",
            "=_xlfn.NORM.S.INV(0.975)",
            "=_xlfn.ORG.LIBREOFFICE.ROUNDSIG(123.456,2)",
            "=ROMAN(1999)",
            "=SUM(A1:A5)"], start=1):
        ws.cell(row, 2, formula)
    other = wb.create_sheet("Second sheet")
    other["A1"] = "=_xlfn.GAMMA(Data!A3)"
    other["A2"] = "=_xlfn.BITAND(12,10)"
    wb.save(os.path.join(HERE, "function_prefixes.xlsx"))


def semicolon_csv():
    # What a spreadsheet in a German locale exports: semicolons, decimal commas, Latin-1.
    text = "Name;Value;Ratio\r\nalpha;1,5;3\r\n\"beta; quoted\";-2,25;1.234,5\r\nGr\u00f6\u00dfe;0,125;\r\n"
    with open(os.path.join(HERE, "semicolon_decimal_comma.csv"), "wb") as f:
        f.write(text.encode("latin-1"))


if __name__ == "__main__":
    openpyxl_fixture()
    openpyxl_table_fixture()
    handmade_fixture()
    libreoffice_fixtures()
    # Defined names (of the workbook and of one sheet) and array formulas.
    libreoffice_fixtures("names_arrays_source", ("names_arrays.ods", "names_arrays.xlsx"))
    semicolon_csv()
    function_prefix_fixture()
    dynamic_array_fixture()
    # LibreOffice's own functions and its names for the newer ones, in its ods and its xlsx export.
    libreoffice_fixtures("function_prefixes_source", ("function_prefixes.ods", "function_prefixes_libreoffice.xlsx"))
