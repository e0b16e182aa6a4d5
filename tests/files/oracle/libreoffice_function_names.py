#!/usr/bin/python3
"""How LibreOffice names each function in an ods file and in the xlsx file it exports from it: the
oracle of the ods reader's name table (spreadsheet/files/OdsFunctionNames.cpp), so that a function
read from an ods is saved to xlsx with the name and prefix LibreOffice's own export gives it.

Run (needs LibreOffice):   tests/files/oracle/libreoffice_function_names.py > names.txt

It types each function into a tab-separated text file by its English name, lets LibreOffice save it as
ods and as xlsx, and prints "odf-name xlsx-name" for every function whose two names differ (after the
plain rules the reader applies to the rest: COM.MICROSOFT.X is _xlfn.X, LEGACY.X is X, any other
name stays as it is).
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# Functions of LibreOffice's list that files of the well-known spreadsheet either lack or name
# differently, and the newer functions both share.
NAMES = """
ACCRINT ACCRINTM ACOT ACOTH AMORDEGRC AMORLINC ARABIC AREAS ASC B BAHTTEXT BASE BESSELI BESSELJ BESSELK
BESSELY BIN2DEC BIN2HEX BIN2OCT BINOM.DIST.RANGE BITAND BITLSHIFT BITOR BITRSHIFT BITXOR CELL CHISQDIST
CHISQINV COLOR COMPLEX CONVERT CONVERT_OOO COT COTH COUPDAYBS COUPDAYS COUPDAYSNC COUPNCD COUPNUM COUPPCD CSC
CSCH CUMIPMT_ADD CUMPRINC_ADD CURRENT DAVERAGE DAYSINMONTH DAYSINYEAR DB DCOUNT DCOUNTA DDB DDE DEC2BIN
DEC2HEX DEC2OCT DECIMAL DELTA DGET DISC DMAX DMIN DOLLARDE DOLLARFR DPRODUCT DSTDEV DSTDEVP DSUM DURATION
DURATION_ADD DVAR DVARP EASTERSUNDAY EFFECT_ADD ENCODEURL ERF ERF.PRECISE ERFC ERFC.PRECISE ERRORTYPE
EUROCONVERT FILTERXML FINDB FORECAST.ETS.ADD FORECAST.ETS.MULT FORECAST.ETS.PI.ADD FORECAST.ETS.PI.MULT
FORECAST.ETS.SEASONALITY FORECAST.ETS.STAT.ADD FORECAST.ETS.STAT.MULT FORMULA FOURIER GAMMA GCD_EXCEL2003
GESTEP GETPIVOTDATA HEX2BIN HEX2DEC HEX2OCT HYPERLINK IMABS IMAGINARY IMARGUMENT IMCONJUGATE IMCOS IMCOSH
IMCOT IMCSC IMCSCH IMDIV IMEXP IMLN IMLOG10 IMLOG2 IMPOWER IMPRODUCT IMREAL IMSEC IMSECH IMSIN IMSINH IMSQRT
IMSUB IMSUM IMTAN INFO INTRATE ISEVEN_ADD ISFORMULA ISLEAPYEAR ISODD_ADD ISPMT JIS LCM_EXCEL2003 LEFTB LENB
MDURATION MIDB MONTHS MULTIPLE.OPERATIONS MUNIT NETWORKDAYS.INTL NOMINAL_ADD OCT2BIN OCT2DEC OCT2HEX
ODDFPRICE ODDFYIELD ODDLPRICE ODDLYIELD PDURATION PERMUTATIONA PRICE PRICEDISC PRICEMAT PROB RAND.NV
RANDBETWEEN.NV RAWSUBTRACT RECEIVED REGEX REPLACEB RIGHTB ROMAN ROT13 ROUNDSIG RRI SEARCHB SEC SECH
SERIESSUM SHEET SHEETS STYLE SYD TBILLEQ TBILLPRICE TBILLYIELD VDB WEBSERVICE WEEKNUM_EXCEL2003
WEEKNUM_OOO WEEKS WEEKSINYEAR WORKDAY.INTL XIRR YEARS YIELD YIELDDISC YIELDMAT
""".split()


def plain_rule(odf):
    if odf.startswith("COM.MICROSOFT."):
        name = odf[len("COM.MICROSOFT."):]
        return ("_xlfn._xlws." if name in ("FILTER", "SORT") else "_xlfn.") + name
    if odf.startswith("LEGACY."):
        return odf[len("LEGACY."):]
    return odf


def main():
    work = tempfile.mkdtemp(prefix="vello-names-")
    source = os.path.join(work, "names.csv")
    with open(source, "w") as f:
        for name in NAMES:
            f.write(f"={name}(1)\n")
    profile = f"-env:UserInstallation=file://{work}/profile"
    # Tab-separated, so that nothing in a formula splits it; formulas are evaluated.
    infilter = "--infilter=CSV:9,34,76,1,,0,false,true,false,false,false,false,true"
    for target in ("ods", "xlsx"):
        subprocess.run(["soffice", profile, "--headless", infilter, "--convert-to", target, "--outdir", work, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with zipfile.ZipFile(os.path.join(work, "names.ods")) as z:
        odf = re.findall(r'table:formula="of:=([^(]*)\(', z.read("content.xml").decode())
    with zipfile.ZipFile(os.path.join(work, "names.xlsx")) as z:
        xlsx = re.findall(r"<f[^>]*>([^(<]*)\(", z.read("xl/worksheets/sheet1.xml").decode())
    if len(odf) != len(NAMES) or len(xlsx) != len(NAMES):
        sys.exit(f"expected {len(NAMES)} formulas, found {len(odf)} in the ods and {len(xlsx)} in the xlsx")
    for o, x in sorted(set(zip(odf, xlsx))):
        # The other spreadsheet's own functions keep the prefix its file format gives them, even
        # where LibreOffice 7.4 writes one without (NETWORKDAYS.INTL, WORKDAY.INTL).
        if o.startswith("COM.MICROSOFT."):
            continue
        if plain_rule(o) != x:
            print(o, x)


if __name__ == "__main__":
    main()
