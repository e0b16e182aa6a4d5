"""LibreOffice as the oracle of the formula tests: recalculating a workbook that openpyxl wrote (a
private profile makes it recalculate every formula on load) and reading back what it stored."""
import datetime
import os
import subprocess

from openpyxl.utils.datetime import to_excel

# Functions newer than the 2007 set, which files name with the "_xlfn." prefix.
NEWER_FUNCTIONS = """TEXTSPLIT RANDARRAY SEQUENCE TAKE DROP CHOOSEROWS CHOOSECOLS TOCOL TOROW WRAPROWS WRAPCOLS VSTACK HSTACK EXPAND SORTBY UNIQUE TEXTBEFORE TEXTAFTER BINOM.DIST.RANGE IMCOSH IMCOT IMCSC IMCSCH IMSEC IMSECH IMSINH IMTAN NETWORKDAYS.INTL WORKDAY.INTL FORMULATEXT ISFORMULA SHEET SHEETS ACOT ACOTH ARABIC BASE BITAND BITLSHIFT BITOR BITRSHIFT BITXOR COT COTH CSC CSCH DBCS DECIMAL ENCODEURL ERF.PRECISE ERFC.PRECISE GAMMA PERMUTATIONA SEC SECH AGGREGATE BETA.DIST BETA.INV BINOM.DIST BINOM.INV CEILING.MATH CEILING.PRECISE COMBINA CHISQ.DIST CHISQ.DIST.RT CHISQ.INV CHISQ.INV.RT CHISQ.TEST CONCAT CONFIDENCE.NORM CONFIDENCE.T COVARIANCE.P COVARIANCE.S DAYS EXPON.DIST F.DIST F.DIST.RT F.INV F.INV.RT F.TEST FLOOR.MATH FLOOR.PRECISE FORECAST.LINEAR GAMMA.DIST GAMMA.INV GAMMALN.PRECISE GAUSS HYPGEOM.DIST IFNA IFS ISOWEEKNUM LOGNORM.DIST LOGNORM.INV MAXIFS MINIFS MODE.MULT MODE.SNGL NEGBINOM.DIST NORM.DIST NORM.INV NORM.S.DIST NORM.S.INV NUMBERVALUE PERCENTILE.EXC PERCENTILE.INC PERCENTRANK.EXC PERCENTRANK.INC PHI POISSON.DIST QUARTILE.EXC QUARTILE.INC RANK.AVG RANK.EQ SKEW.P STDEV.P STDEV.S SWITCH T.DIST T.DIST.2T T.DIST.RT T.INV T.INV.2T T.TEST TEXTJOIN UNICHAR UNICODE VAR.P VAR.S WEIBULL.DIST XLOOKUP XMATCH XOR Z.TEST""".split()

# The two that files name in the worksheet namespace.
WORKSHEET_FUNCTIONS = ["FILTER", "SORT"]

# Newer functions that LibreOffice 7.4 reads only without the prefix; it computes them then.
BARE_IN_LIBREOFFICE = {"NETWORKDAYS.INTL", "WORKDAY.INTL", "BINOM.DIST.RANGE", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH",
                       "IMSEC", "IMSECH", "IMSINH", "IMTAN"}


def libreoffice_formula(formula):
    """The formula as LibreOffice reads it: the prefix of the newer functions it knows only without one
    left out."""
    out = file_formula(formula)
    for name in BARE_IN_LIBREOFFICE:
        out = out.replace("_xlfn." + name + "(", name + "(")
    # It reads BINOM.DIST.RANGE under its own name for the function.
    return out.replace("BINOM.DIST.RANGE(", "B(")


def file_formula(formula):
    """The formula as a file holds it: newer functions with their _xlfn. (or _xlfn._xlws.) prefix."""
    out, i = [], 0
    while i < len(formula):
        if formula[i] == '"':
            end = formula.index('"', i + 1)
            while end + 1 < len(formula) and formula[end + 1] == '"':
                end = formula.index('"', end + 2)
            out.append(formula[i:end + 1])
            i = end + 1
            continue
        for name in sorted(NEWER_FUNCTIONS + WORKSHEET_FUNCTIONS, key=len, reverse=True):
            if formula.startswith(name + "(", i) and (i == 0 or not (formula[i - 1].isalnum() or formula[i - 1] in "._")):
                out.append(("_xlfn._xlws." if name in WORKSHEET_FUNCTIONS else "_xlfn.") + name)
                i += len(name)
                break
        else:
            out.append(formula[i])
            i += 1
    return "".join(out)


def recalculate(path, outdir):
    """LibreOffice's values: a private profile set to recalculate every formula on load."""
    profile = os.path.join(outdir, "profile")
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    with open(os.path.join(user, "registrymodifications.xcu"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                '<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">'
                '<value>0</value></prop></item>\n'
                '<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse">'
                '<value>0</value></prop></item>\n'
                '</oor:items>\n')
    result = os.path.join(outdir, "result")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "xlsx",
                    "--outdir", result, path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(result, os.path.basename(path))


def cached(cell):
    """The value LibreOffice stored: numbers (dates as serials), text, Booleans, error texts."""
    v = cell.value
    if cell.data_type == "e":
        return v
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return float(to_excel(v))
    if isinstance(v, bool):
        return v
    if isinstance(v, (int, float)):
        return float(v)
    if v is None:
        return ("text", "")
    return ("text", v)


