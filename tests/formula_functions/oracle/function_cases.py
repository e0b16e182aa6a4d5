#!/usr/bin/python3
"""The table of function cases: every function of the library, with its error cases, against the
values LibreOffice computes (or values worked by hand where the two spreadsheets differ, with the
reason). Writes data/function-cases.xlsx, which FunctionOracleTest opens and recalculates.

Run after changing the cases (needs LibreOffice and python3-openpyxl):

    tests/formula_functions/oracle/function_cases.py

Each case sheet holds: A the formula (written by openpyxl, no cached value), B the expected value,
C a relative tolerance when the default (1e-12) is too tight, D where the value comes from.
"""
import datetime
import os
import sys
import tempfile

import openpyxl

from libreoffice import cached, file_formula, libreoffice_formula, recalculate

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "function-cases.xlsx")


def day(y, m, d):
    return datetime.datetime(y, m, d)


# The data sheet the cases refer to. Columns hold one kind of data each; see the comments.
DATA = {
    # A1:A10 scores, B1:B10 a second series
    "A": [3, 1, 4, 1, 5, 9, 2, 6, 5, 3],
    "B": [2.5, 3.1, 4.7, 1.2, 6.3, 8.8, 2.2, 5.9, 4.4, 3.3],
    # C1:C10 mixed kinds: number, number-text, Boolean, blank, number, text, zero, negative, "", number
    "C": [10, "7", True, None, 20, "x", 0, -5, '=""', 3.5],
    # D1:D10 words
    "D": ["apple", "Banana", "cherry", "apple pie", "Apple", "banana split", "date", "fig", "grape", "kiwi"],
    # E1:E10 groups
    "E": ["a", "b", "a", "c", "b", "a", "c", "a", "b", "a"],
    # F1:F10 dates
    "F": [day(2024, 1, 1), day(2024, 1, 15), day(2024, 2, 15), day(2024, 3, 15), day(2024, 4, 15),
          day(2024, 5, 15), day(2024, 6, 15), day(2024, 7, 15), day(2024, 8, 15), day(2024, 9, 15)],
    # G1:G5 numbers with error values
    "G": [1, "#N/A", 3, "#DIV/0!", 5],
    # H1:H5 ascending keys, I1:I5 their names, J1:J6 descending
    "H": [10, 20, 30, 40, 50],
    "I": ["ten", "twenty", "thirty", "forty", "fifty"],
    "J": [50, 40, 30, 20, 10, 0],
    # K1:M4 a table with a header row
    "K": ["id", 101, 102, 103],
    "L": ["name", "Ann", "Bob", "Cy"],
    "M": ["score", 88, 92, 75],
    # N1:N6 cash flows
    "N": [-1000, 300, 400, 500, 200, 100],
    # O1:O8 x, P1:P8 y of a line
    "O": [1, 2, 3, 4, 5, 6, 7, 8],
    "P": [3.1, 4.9, 7.2, 8.8, 11.1, 13.0, 14.8, 17.2],
    # Q1:R2 observed counts, S1:T2 expected counts
    "Q": [10, 30], "R": [20, 40], "S": [15, 35], "T": [15, 35],
    # U1:U2 holidays
    "U": [day(2024, 1, 1), day(2024, 12, 25)],
    # V1:V5 positive values, W1:W4 a second sample
    "V": [2, 8, 4, 16, 1],
    "W": [5.5, 7.25, 6.0, 9.5],
    # X1:X3 times of day
    "X": [datetime.time(10, 30), datetime.time(23, 59, 59), datetime.time(0, 0, 1)],
    # Y1:AB7 a database (labels and six records); AD1:AF3, AH1:AH2, AJ1 and AL1:AL2 criteria ranges
    "Y": ["Tree", "Apple", "Pear", "Cherry", "Apple", "Pear", "Apple"],
    "Z": ["Height", 18, 12, 13, 14, 9, 8],
    "AA": ["Age", 20, 12, 14, 15, 8, 9],
    "AB": ["Yield", 14, 10, 9, 10, 8, 6],
    "AD": ["Tree", ("text", "=Apple"), ("text", "=Pear")],
    "AE": ["Height", ">10"],
    "AF": ["Height", "<16"],
    "AH": ["Tree", "App"],
    "AJ": ["Tree"],
    "AL": ["Height", 99],
}

ARGNUM = ("the documentation gives #NUM! for an argument outside the function's range; LibreOffice reports an invalid "
          "argument, which it saves as #VALUE!")
RECIP0 = "documented as #DIV/0! where the function it inverts is 0"
RECIPMAX = "documented: the angle's magnitude must be below 2^27, else #NUM!"
BITINT = "documented as #NUM! for a number that is not a whole number; LibreOffice truncates it"
SHIFTMAX = "documented as #NUM! for a shift of more than 53 places"
COEFF = "documented as #VALUE! when an argument is not numeric"
ROMANBOOL = "documented: TRUE is the classic form (0), FALSE the simplified one (4); LibreOffice takes TRUE as 1"
ARABICDOC = ("documented: a leading minus sign makes the number negative, blanks around the numeral are ignored, and the "
             "result may exceed 3999 (up to 255,000)")
URLDOC = "the documented example leaves letters, digits and the signs - _ . ~ as they are; LibreOffice encodes . and ~"
MDY = ("text in arithmetic reads as VALUE reads it, dates in the month-day-year order of the English (United "
       "States) setting; LibreOffice converts only ISO 8601 dates and times in arithmetic")
MONEY = ("text in arithmetic reads as VALUE reads it, amounts of money included; LibreOffice converts only plain "
         "numbers, dates and times")
TRUETEXT = "the text TRUE is no number: VALUE(\"TRUE\") is #VALUE!, and arithmetic reads text as VALUE does"
BEGINS = ("documented for criteria ranges: text without an operator finds the values that begin with it (App finds "
          "the three Apple records); LibreOffice matches whole cells")
COMPLEXDOC = ("documented as #NUM! for text that is no complex number x+yi or x+yj, and so for a result that has no "
              "value; LibreOffice reports an invalid argument, which it saves as #VALUE!")
CAPITALE = "numbers in the result are written as in General format, exponents with a capital E"
BESSELX = "the Bessel functions of the second kind and the modified ones have no finite value for x <= 0: #NUM!"
PROBSUM = "documented as #NUM! when the probabilities do not add up to 1"
IMSECMP = ("the correctly rounded value (mpmath at 30 digits: -0.06529402785794704644-0.07522496030277322687i); "
           "LibreOffice is one unit off in the 15th digit of the real part")
UNITDEF = ("the unit's exact definition (the avoirdupois pound 0.45359237 kg, standard gravity 9.80665 m/s2, the foot "
           "0.3048 m, the horsepower 550 ft lbf/s, the pica point 1/72 in, the measurement ton 40 ft3, the admiralty knot "
           "6080 ft/h, the bushel 2150.42 in3, the Julian light year), worked in python; LibreOffice keeps older "
           "approximations of several factors")
UNITNA = "documented as #N/A for a unit that does not exist (names are case-sensitive) or units of different kinds"
CELLSHEET = ("the address of a cell on another sheet names that sheet (quoted as references quote it; without the "
             "workbook's name, which a file read here does not keep); LibreOffice writes the file's URL")
ACCRDOC = ("the documented sum over the coupon periods counted back from first_interest of accrued days over the "
           "period's days, times par * rate / frequency, from issue (or with calc_method FALSE from first_interest) "
           "(python: 2008 examples on 30/360 with 180-day periods; 2024 on actual days: 182/182 + 184/184 + 45/181); "
           "LibreOffice takes a year fraction instead and has no calc_method")
DYNDOC = ("LibreOffice 7.4 has none of the dynamic-array functions: worked by hand from the function's documentation "
          "and the Data sheet")
CASEMATCH = "the delimiter is matched with regard to case unless match_mode is 1: \"red\" occurs once (\"Red\" is another word)"
DEFAULTS = "a left-out argument takes its default, as an absent one does: start 1, step 1"
CALC = "the documentation gives #CALC! for an empty result; VELLO has no #CALC! error value and gives #VALUE!"
ONECELL = "an array result in one cell shows its top-left element: the smallest of Data!A1:A10"
SORTKEYS = "sorted by group a first, then by value from high to low within it: the a rows hold 3, 4, 9, 6, 3, so 9, 6, 4, 3, 3"
UNIQUECASE = "UNIQUE ignores letter case, as the other comparisons do: apple and Apple are one value, so 9 of 10 words"
TOCOLBLANK = "ignore 1 leaves out the one blank cell of Data!C1:C10; the formula cell giving \"\" is no blank"
NO_XLOOKUP = "LibreOffice 7.4 has no XLOOKUP or XMATCH: worked by hand from the function's documentation"

DOMAIN = ("the function's documentation gives this error value for an argument outside its domain; LibreOffice 7.4 "
          "answers with another error value or a number")
TYPE_DOC = "TYPE is documented to give 4 for a logical value; LibreOffice gives 1"
ERRTYPE_DOC = "ERROR.TYPE is documented to give 1 for #NULL!"
TYPED = "logical values and numbers as text typed into the arguments are counted, as the documentation says"
DIV0 = "documented as #DIV/0! for a zero divisor (both arguments 0 for ATAN2)"
SIZES = "the documentation gives #N/A when the arrays hold different numbers of values"
PAIRS = "pairs where either cell holds text, a logical value or nothing are left out, as the documentation says"
FIRSTERR = "the first error value of the range, as SUM and SUBTOTAL give it"
MODEFIRST = "among equally frequent values the one that comes first in the data wins, as MODE.SNGL in LibreOffice too"
FEW = "the documentation gives #DIV/0! for fewer data points than the statistic needs"
MEANZERO = "a mean of 0 is allowed (only a negative mean is #NUM!): the probability of 3 events is 0"
EMPTY = "documented as #N/A for an empty array"
OUTSIDE = "documented as #N/A for a value outside the data's range"
NOTIN = "documented as #N/A for a number that is not in the reference (9 is not among C1:C10's numbers)"
NODUP = "documented as #N/A when no value repeats"
BOOLCELL = "a logical value in a reference counts as 1 (TRUE) in MINA"
TYPEDTEXT = "text typed into the arguments that is no number is documented as an error value"
NOBINS = "documented: with no values in bins_array FREQUENCY counts every element of data_array"
FREQDATA = "blank cells and text (and, as in the other statistics, logical values) are left out of the data"
EMPTYFIND = "documented: empty find_text matches the character numbered start_num"
LONG = "documented as #VALUE! when the result would be longer than 32,767 characters"
BOOLTEXT = "a logical value's text is TRUE or FALSE; LibreOffice turns it into 1 or 0 first"
NEGDATE = "a negative number is no date: #VALUE!"
CP1252 = "character codes are those of the Windows-1252 code page the spreadsheet uses; LibreOffice gives UTF-8 bytes"
NVDOC = "documented examples: NUMBERVALUE(\"3.5%\") is 0.035 and empty text is 0"
COLREF = "documented as #REF! when the index is greater than the number of columns (rows)"
KINDS = "an exact match needs the same kind of value: the text \"102\" does not find the number 102"
MATCH2D = "MATCH searches one row or one column; a two-dimensional array gives #N/A"
OFFSHEET = "the area would reach outside the sheet or has no rows: #REF!"
ABSNUM = "abs_num must be 1 to 4"
EPOCH = "the 1900 date system counts 1900-01-01 as serial 1; LibreOffice counts from 1899-12-30 and is one day off before March 1900"
NOCONVERGE = "documented as #NUM! when no rate is found"

KINDSWITCH = "values of different kinds never match: 1 is not the text \"1\", as 1=\"1\" is FALSE"
COUNTNUM = "COUNT counts the numbers of a reference only; LibreOffice counts its logical value too"
CUT = "PERCENTRANK cuts the rank to its digits (the documented example shows 6/9 as 0.666); LibreOffice rounds"
CRITBOOL = "\">0\" matches numbers only, never the logical value TRUE: (10 + 20 + 3.5) / 3"
NVGROUP = "documented: group separators before the decimal separator are ignored"
TIMERANGE = "documented: each argument runs from 0 to 32767"
RATEZERO = "ten payments of 100 repay 1000 at a rate of exactly 0; LibreOffice stops its iteration at 6.1e-11"
NPVREF = ("cells with text, logical values or nothing are left out, as documented: 10, 20, 0, -5, 3.5 over "
          "periods 1 to 5 (python)")

# The cases: (formula, note). A note "hand: VALUE | reason" replaces LibreOffice's value by VALUE,
# a number, TRUE/FALSE, an error value or text in quotes; "tol: 1e-9" widens the tolerance.
SINGULAR = "documented as #NUM! for a matrix that cannot be inverted"
OVERFLOW = "a result beyond the largest number is #NUM!"
SPREADZERO = "documented as #DIV/0! when the standard deviation is 0"
REFSKIP = ("logical values, text and blanks in a reference are left out, as the documentation says (worked with numpy from "
           "10, 20, 0, -5, 3.5); LibreOffice counts the logical value TRUE as 1")
DATEFIRST = "a serial before the date system's first day is #NUM!, as YEAR(-1) is; LibreOffice counts days before 1900"
TRUNCPER = ("nper, start_period, end_period and type are truncated to integers, as documented (worked by an amortisation "
            "table of 1000 over 30 periods at 1%); LibreOffice keeps nper's fraction")
NOPAYMENT = "documented as #DIV/0! when the values hold no payment or no receipt"
XDATES = ("documented as #NUM! when a date precedes the first date or values and dates hold different numbers of "
          "values")
XDATETEXT = "documented as #VALUE! when a date is not a valid date"

CASES = {
    "DynamicArrays": [
        ("=SUM(SEQUENCE(10))", "hand: 55 | " + DYNDOC),
        ("=INDEX(SEQUENCE(3,4,10,5),2,3)", "hand: 40 | " + DYNDOC),
        ("=ROWS(SEQUENCE(3,4))", "hand: 3 | " + DYNDOC),
        ("=COLUMNS(SEQUENCE(3,4))", "hand: 4 | " + DYNDOC),
        ("=SEQUENCE(0)", "hand: #VALUE! | " + CALC),
        ("=ROWS(RANDARRAY(4,3))*COLUMNS(RANDARRAY(4,3))", "hand: 12 | " + DYNDOC), ("=AND(RANDARRAY(50)>=0,RANDARRAY(50)<1)", "hand: TRUE | " + DYNDOC),
        ("=SUM(RANDARRAY(20,1,7,7,TRUE))", "hand: 140 | " + DYNDOC), ("=RANDARRAY(2,2,5,1)", "hand: #VALUE! | " + DYNDOC),
        ("=MIN(RANDARRAY(30,1,-3,3,TRUE))>=-3", "hand: TRUE | " + DYNDOC), ("=INDEX(SEQUENCE(3,,,),3)", "hand: 3 | " + DEFAULTS),
        ("=SEQUENCE(2,2,0.5,-1)", "hand: 0.5 | " + DYNDOC),
        ("=SORT(Data!A1:A10)", "hand: 1 | " + ONECELL),
        ("=TEXTJOIN(\",\",,SORT(Data!A1:A10))", "hand: \"1,1,2,3,3,4,5,5,6,9\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,SORT(Data!A1:A10,1,-1))", "hand: \"9,6,5,5,4,3,3,2,1,1\" | " + DYNDOC),
        ("=INDEX(SORT(Data!K2:M4,3,-1),1,2)", "hand: \"Bob\" | " + DYNDOC),
        ("=SORT(Data!A1:A10,2)", "hand: #VALUE! | " + DYNDOC),
        ("=SORT(Data!A1:A10,1,2)", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTJOIN(\",\",,SORT(Data!K1:M1,1,1,TRUE))", "hand: \"id,name,score\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,SORTBY(Data!I1:I5,Data!H1:H5,-1))", "hand: \"fifty,forty,thirty,twenty,ten\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,SORTBY(Data!E1:E10,Data!E1:E10,1,Data!A1:A10,-1))", "hand: \"a,a,a,a,a,b,b,b,c,c\" | " + DYNDOC),
        ("=INDEX(SORTBY(Data!A1:A10,Data!E1:E10,1,Data!A1:A10,-1),2)", "hand: 6 | " + SORTKEYS),
        ("=SORTBY(Data!A1:A10,Data!A1:A5)", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTJOIN(\",\",,UNIQUE(Data!E1:E10))", "hand: \"a,b,c\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,UNIQUE(Data!A1:A10))", "hand: \"3,1,4,5,9,2,6\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,UNIQUE(Data!A1:A10,,TRUE))", "hand: \"4,9,2,6\" | " + DYNDOC),
        ("=ROWS(UNIQUE(Data!D1:D10))", "hand: 9 | " + UNIQUECASE),
        ("=ROWS(UNIQUE(Data!K1:M4))", "hand: 4 | " + DYNDOC),
        ("=TEXTJOIN(\",\",,FILTER(Data!A1:A10,Data!A1:A10>4))", "hand: \"5,9,6,5\" | " + DYNDOC),
        ("=SUM(FILTER(Data!B1:B10,Data!E1:E10=\"a\"))", "hand: 25.2 | " + DYNDOC),
        ("=FILTER(Data!A1:A10,Data!A1:A10>100,\"none\")", "hand: \"none\" | " + DYNDOC),
        ("=FILTER(Data!A1:A10,Data!A1:A10>100)", "hand: #VALUE! | " + CALC),
        ("=FILTER(Data!A1:A10,Data!A1:A5>1)", "hand: #VALUE! | " + DYNDOC),
        ("=ROWS(FILTER(Data!K2:M4,Data!M2:M4>80))", "hand: 2 | " + DYNDOC),
        ("=TEXTJOIN(\",\",,TAKE(Data!A1:A10,3))", "hand: \"3,1,4\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,TAKE(Data!A1:A10,-2))", "hand: \"5,3\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,DROP(Data!A1:A10,7))", "hand: \"6,5,3\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,DROP(Data!A1:A10,-8))", "hand: \"3,1\" | " + DYNDOC),
        ("=DROP(Data!A1:A10,10)", "hand: #VALUE! | " + CALC),
        ("=TAKE(Data!A1:A10,0)", "hand: #VALUE! | " + CALC),
        ("=INDEX(TAKE(Data!K1:M4,2,-1),2,1)", "hand: 88 | " + DYNDOC),
        ("=TEXTJOIN(\",\",,CHOOSEROWS(Data!A1:A10,1,-1,3))", "hand: \"3,3,4\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,CHOOSECOLS(Data!K2:M2,3,1))", "hand: \"88,101\" | " + DYNDOC),
        ("=CHOOSEROWS(Data!A1:A10,11)", "hand: #VALUE! | " + DYNDOC),
        ("=CHOOSECOLS(Data!K2:M2,0)", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTJOIN(\",\",,TOCOL(Data!K1:L2))", "hand: \"id,name,101,Ann\" | " + DYNDOC),
        ("=TEXTJOIN(\",\",,TOCOL(Data!K1:L2,,TRUE))", "hand: \"id,101,name,Ann\" | " + DYNDOC),
        ("=COLUMNS(TOROW(Data!K1:M4))", "hand: 12 | " + DYNDOC),
        ("=ROWS(TOCOL(Data!C1:C10,1))", "hand: 9 | " + TOCOLBLANK),
        ("=ROWS(TOCOL(Data!G1:G5,2))", "hand: 3 | " + DYNDOC),
        ("=ROWS(WRAPROWS(Data!A1:A10,3))", "hand: 4 | " + DYNDOC),
        ("=INDEX(WRAPROWS(Data!A1:A10,3),4,2)", "hand: #N/A | " + DYNDOC),
        ("=INDEX(WRAPROWS(Data!A1:A10,3,0),4,2)", "hand: 0 | " + DYNDOC),
        ("=INDEX(WRAPCOLS(Data!A1:A10,4),2,3)", "hand: 3 | " + DYNDOC),
        ("=WRAPROWS(Data!K1:L2,2)", "hand: #VALUE! | " + DYNDOC),
        ("=WRAPROWS(Data!A1:A10,0)", "hand: #NUM! | " + DYNDOC),
        ("=ROWS(VSTACK(Data!A1:A3,Data!H1:H5))", "hand: 8 | " + DYNDOC),
        ("=INDEX(VSTACK(Data!H1:H2,Data!K1:L1),1,2)", "hand: #N/A | " + DYNDOC),
        ("=INDEX(VSTACK(Data!H1:H2,Data!K1:L1),3,2)", "hand: \"name\" | " + DYNDOC),
        ("=COLUMNS(HSTACK(Data!A1:A3,Data!K1:M3))", "hand: 4 | " + DYNDOC),
        ("=INDEX(HSTACK(Data!A1:A2,Data!H1:H5),4,1)", "hand: #N/A | " + DYNDOC),
        ("=SUM(HSTACK(1,2,{3,4}))", "hand: 10 | " + DYNDOC),
        ("=INDEX(EXPAND(Data!H1:H2,3,2),3,2)", "hand: #N/A | " + DYNDOC),
        ("=INDEX(EXPAND(Data!H1:H2,3,2,\"-\"),1,2)", "hand: \"-\" | " + DYNDOC),
        ("=EXPAND(Data!H1:H5,2)", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTBEFORE(\"Red riding hood's red hood\",\"hood\")", "hand: \"Red riding \" | " + DYNDOC),
        ("=TEXTAFTER(\"Red riding hood's red hood\",\"hood\")", "hand: \"'s red hood\" | " + DYNDOC),
        ("=TEXTAFTER(\"Red riding hood's red hood\",\"red\")", "hand: \" hood\" | " + DYNDOC), ("=TEXTAFTER(\"Red riding hood's red hood\",\"red\",2)", "hand: #N/A | " + CASEMATCH),
        ("=TEXTAFTER(\"Red riding hood's red hood\",\"red\",1,1)", "hand: \" riding hood's red hood\" | " + DYNDOC),
        ("=TEXTBEFORE(\"a-b-c\",\"-\",-1)", "hand: \"a-b\" | " + DYNDOC),
        ("=TEXTAFTER(\"a-b-c\",\"-\",2)", "hand: \"c\" | " + DYNDOC),
        ("=TEXTAFTER(\"a-b-c\",\"-\",-1)", "hand: \"c\" | " + DYNDOC),
        ("=TEXTBEFORE(\"abc\",\"x\")", "hand: #N/A | " + DYNDOC),
        ("=TEXTBEFORE(\"abc\",\"x\",,,,\"none\")", "hand: \"none\" | " + DYNDOC),
        ("=TEXTBEFORE(\"abc\",\"x\",1,0,1)", "hand: \"abc\" | " + DYNDOC),
        ("=TEXTAFTER(\"abc\",\"\")", "hand: \"abc\" | " + DYNDOC),
        ("=TEXTBEFORE(\"abc\",\"\",-1)", "hand: \"abc\" | " + DYNDOC),
        ("=TEXTBEFORE(\"abc\",\"b\",0)", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTBEFORE(\"aXbxc\",\"x\",1,1)", "hand: \"a\" | " + DYNDOC),
        ("=COLUMNS(TEXTSPLIT(\"a,b,,c\",\",\"))", "hand: 4 | " + DYNDOC), ("=COLUMNS(TEXTSPLIT(\"a,b,,c\",\",\",,TRUE))", "hand: 3 | " + DYNDOC),
        ("=INDEX(TEXTSPLIT(\"a=1;b=2;c\",\"=\",\";\"),2,2)", "hand: \"2\" | " + DYNDOC),
        ("=INDEX(TEXTSPLIT(\"a=1;b=2;c\",\"=\",\";\"),3,2)", "hand: #N/A | " + DYNDOC),
        ("=INDEX(TEXTSPLIT(\"a=1;b=2;c\",\"=\",\";\",,,\"-\"),3,2)", "hand: \"-\" | " + DYNDOC),
        ("=TEXTJOIN(\"+\",,TEXTSPLIT(\"1 2,3.4\",{\" \",\",\",\".\"}))", "hand: \"1+2+3+4\" | " + DYNDOC),
        ("=COLUMNS(TEXTSPLIT(\"aXbxc\",\"x\",,,1))", "hand: 3 | " + DYNDOC), ("=COLUMNS(TEXTSPLIT(\"aXbxc\",\"x\"))", "hand: 2 | " + DYNDOC),
        ("=ROWS(TEXTSPLIT(\"a;b;c\",,\";\"))", "hand: 3 | " + DYNDOC), ("=TEXTSPLIT(\"abc\",\"\")", "hand: #VALUE! | " + DYNDOC),
        ("=TEXTBEFORE(\"aXbxc\",\"x\")", "hand: \"aXb\" | " + DYNDOC),
    ],

    "Complex": [
        ("=COMPLEX(3,4)", ""), ("=COMPLEX(3,4,\"j\")", ""), ("=COMPLEX(0,1)", ""), ("=COMPLEX(0,-1)", ""), ("=COMPLEX(2,0)", ""),
        ("=COMPLEX(0,0)", ""), ("=COMPLEX(1.5,-2.25)", ""), ("=COMPLEX(3,4,\"k\")", ""), ("=COMPLEX(\"x\",1)", ""),
        ("=IMREAL(\"6-9i\")", ""), ("=IMAGINARY(\"3+4i\")", ""), ("=IMAGINARY(\"-i\")", ""), ("=IMAGINARY(\"4\")", ""),
        ("=IMREAL(\"i\")", ""), ("=IMREAL(\"3+4k\")", "hand: #NUM! | " + COMPLEXDOC), ("=IMREAL(\"1e2-1.5e-1j\")", ""), ("=IMABS(\"5+12i\")", ""),
        ("=IMARGUMENT(\"3+4i\")", ""), ("=IMARGUMENT(\"-1\")", ""), ("=IMCONJUGATE(\"3+4i\")", ""),
        ("=IMSUM(\"3+4i\",\"5-3i\")", ""), ("=IMSUM(\"1+i\",2)", ""), ("=IMSUB(\"13+4i\",\"5+3i\")", ""),
        ("=IMPRODUCT(\"3+4i\",\"5-3i\")", ""), ("=IMPRODUCT(\"1+2i\",30)", ""), ("=IMDIV(\"-238+240i\",\"10+24i\")", ""),
        ("=IMDIV(\"1\",\"0\")", "hand: #NUM! | " + COMPLEXDOC), ("=IMPOWER(\"2+3i\",3)", "tol: 1e-14"), ("=IMPOWER(\"i\",2)", "hand: \"-1+1.22464679914735E-16i\" | " + CAPITALE), ("=IMSQRT(\"1+i\")", "tol: 1e-14"),
        ("=IMSQRT(\"-4\")", ""), ("=IMEXP(\"1+i\")", "tol: 1e-14"), ("=IMLN(\"3+4i\")", "tol: 1e-14"), ("=IMLN(\"0\")", "hand: #NUM! | " + COMPLEXDOC),
        ("=IMLOG10(\"3+4i\")", "tol: 1e-14"), ("=IMLOG2(\"3+4i\")", "tol: 1e-14"), ("=IMSIN(\"4+3i\")", "tol: 1e-14"),
        ("=IMCOS(\"1+i\")", "tol: 1e-14"), ("=IMTAN(\"4+3i\")", "tol: 1e-14"), ("=IMSINH(\"4+3i\")", "tol: 1e-14"),
        ("=IMCOSH(\"4+3i\")", "tol: 1e-14"), ("=IMSEC(\"4+3i\")", "hand: \"-0.065294027857947-0.0752249603027732i\" | " + IMSECMP), ("=IMSECH(\"4+3i\")", "tol: 1e-14"),
        ("=IMCSC(\"4+3i\")", "tol: 1e-14"), ("=IMCSCH(\"4+3i\")", "tol: 1e-14"), ("=IMCOT(\"4+3i\")", "tol: 1e-14"),
        ("=IMSUM(\"1+i\",\"1+j\")", ""),
        ("=BESSELJ(1.9,2)", "tol: 1e-9"), ("=BESSELJ(1.9,-1)", "hand: #NUM! | " + ARGNUM), ("=BESSELY(2.5,1)", "tol: 1e-9"), ("=BESSELY(0,1)", "hand: #NUM! | " + BESSELX),
        ("=BESSELI(1.5,1)", "tol: 1e-9"), ("=BESSELK(1.5,1)", "tol: 2e-8"), ("=BESSELK(-1,1)", "hand: #NUM! | " + BESSELX), ("=BESSELJ(\"x\",1)", ""),
        ("=BESSELJ(10,0)", "tol: 1e-9"), ("=BESSELI(2,3.7)", "tol: 1e-9"),
        ("=BINOM.DIST.RANGE(60,0.75,48)", ""), ("=BINOM.DIST.RANGE(60,0.75,45,50)", ""), ("=BINOM.DIST.RANGE(10,0.5,0,10)", ""),
        ("=BINOM.DIST.RANGE(10,0.5,11)", "hand: #NUM! | " + ARGNUM), ("=BINOM.DIST.RANGE(10,1.5,1)", "hand: #NUM! | " + ARGNUM), ("=BINOM.DIST.RANGE(10,0.5,5,4)", "hand: #NUM! | " + ARGNUM),
        ("=PROB({0,1,2,3},{0.2,0.3,0.1,0.4},2)", ""), ("=PROB({0,1,2,3},{0.2,0.3,0.1,0.4},1,3)", ""),
        ("=PROB({0,1,2,3},{0.2,0.3,0.1,0.5},1,3)", "hand: #NUM! | " + PROBSUM), ("=PROB({0,1,2},{0.2,0.3,0.1,0.4},1)", ""),
        ("=PROB({0,1,2,3},{0.2,0.3,0.1,0.4},4)", ""),
    ],

    "Database": [
        ("=DSUM(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""), ("=DAVERAGE(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""),
        ("=DCOUNT(Data!Y1:AB7,\"Age\",Data!AD1:AF3)", ""), ("=DCOUNTA(Data!Y1:AB7,\"Tree\",Data!AD1:AF3)", ""),
        ("=DCOUNT(Data!Y1:AB7,\"Tree\",Data!AD1:AF3)", ""), ("=DMAX(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""),
        ("=DMIN(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""), ("=DPRODUCT(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""),
        ("=DSTDEV(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""), ("=DSTDEVP(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""),
        ("=DVAR(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""), ("=DVARP(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", ""),
        ("=DSUM(Data!Y1:AB7,4,Data!AD1:AF3)", ""), ("=DSUM(Data!Y1:AB7,\"yield\",Data!AD1:AF3)", ""),
        ("=DGET(Data!Y1:AB7,\"Yield\",Data!AD1:AF3)", "hand: #NUM! | documented as #NUM! when more than one record matches"), ("=DGET(Data!Y1:AB7,\"Yield\",Data!AL1:AL2)", ""),
        ("=DGET(Data!Y1:AB7,\"Age\",Data!Z1:Z2)", ""), ("=DMAX(Data!Y1:AB7,\"Yield\",Data!AL1:AL2)", ""),
        ("=DSUM(Data!Y1:AB7,\"Yield\",Data!AJ1)", ""), ("=DAVERAGE(Data!Y1:AB7,\"Yield\",Data!AL1:AL2)", ""),
        ("=DSUM(Data!Y1:AB7,\"Nope\",Data!AD1:AF3)", ""), ("=DSUM(Data!Y1:AB7,5,Data!AD1:AF3)", ""),
        ("=DSUM(Data!Y1:AB7,\"Age\",Data!AH1:AH2)", "hand: 44 | " + BEGINS),
        ("=DCOUNTA(Data!Y1:AB7,\"Tree\",Data!AH1:AH2)", "hand: 3 | " + BEGINS),
    ],

    "Coercion": [
        ("=--\"2023-03-05\"", ""), ("=\"14:30\"*24", ""), ("=\"2023-03-05 12:00\"+0", ""), ("=\"2023-03-05\"-\"2023-01-01\"", ""),
        ("=\"1/15/2024\"+0", "hand: 45306 | " + MDY), ("=\"15-Jan-2024\"+0", "hand: 45306 | " + MDY),
        ("=\"January 15, 2024\"+1", "hand: 45307 | " + MDY), ("=\"10:30 PM\"*24", "hand: 22.5 | " + MDY),
        ("=\"$1,234.50\"+0", "hand: 1234.5 | " + MONEY), ("=\"($12)\"*1", "hand: -12 | " + MONEY), ("=\"12%\"*2", ""),
        ("=\"1,234.5\"+0", ""), ("=\" 7 \"+0", ""), ("=\"1E3\"+0", ""), ("=-\"2023-03-05\"", ""), ("=\"2023-03-05\"%", ""),
        ("=\"abc\"+1", ""), ("=\"\"+1", ""), ("=\"TRUE\"+0", "hand: #VALUE! | " + TRUETEXT), ("=\"2023-02-30\"+0", ""), ("=\"25:00\"*1", ""),
        ("=SQRT(\"16\")", ""), ("=INT(\"2023-03-05 18:00\")", ""), ("=ROUND(\"14:30\"*24,0)", ""),
        ("=ABS(\"-$5\")", "hand: 5 | " + MONEY), ("=SUM(\"2023-03-05\",1)", ""), ("=(\"2023-03-05\">1)", ""),
    ],

    "Engineering": [
        ("=DEC2BIN(9)", ""), ("=DEC2BIN(9,8)", ""), ("=DEC2BIN(-1)", ""), ("=DEC2BIN(-512)", ""), ("=DEC2BIN(511)", ""),
        ("=DEC2BIN(512)", "hand: #NUM! | " + ARGNUM), ("=DEC2BIN(9,2)", "hand: #NUM! | " + ARGNUM), ("=DEC2BIN(9,0)", "hand: #NUM! | " + ARGNUM), ("=DEC2BIN(9.9)", ""), ("=DEC2BIN(\"x\")", ""),
        ("=DEC2OCT(58,3)", ""), ("=DEC2OCT(-100)", ""), ("=DEC2OCT(536870912)", "hand: #NUM! | " + ARGNUM),
        ("=DEC2HEX(100,4)", ""), ("=DEC2HEX(-54)", ""), ("=DEC2HEX(549755813887)", ""), ("=DEC2HEX(549755813888)", "hand: #NUM! | " + ARGNUM),
        ("=BIN2DEC(1100100)", ""), ("=BIN2DEC(\"1111111111\")", ""), ("=BIN2DEC(\"1000000000\")", ""), ("=BIN2DEC(12)", "hand: #NUM! | " + ARGNUM),
        ("=BIN2DEC(\"11111111111\")", "hand: #NUM! | " + ARGNUM), ("=BIN2DEC(\"\")", ""),
        ("=BIN2HEX(11111011,4)", ""), ("=BIN2HEX(1110)", ""), ("=BIN2HEX(\"1111111111\")", ""), ("=BIN2OCT(1001,3)", ""),
        ("=BIN2OCT(\"1100100\")", ""), ("=BIN2OCT(\"1111111111\")", ""),
        ("=HEX2DEC(\"A5\")", ""), ("=HEX2DEC(\"FFFFFFFF5B\")", ""), ("=HEX2DEC(\"3DA408B9\")", ""), ("=HEX2DEC(\"G1\")", "hand: #NUM! | " + ARGNUM),
        ("=HEX2DEC(\"ff\")", ""), ("=HEX2BIN(\"F\",8)", ""), ("=HEX2BIN(\"B7\")", ""), ("=HEX2BIN(\"FFFFFFFFFF\")", ""),
        ("=HEX2BIN(\"200\")", "hand: #NUM! | " + ARGNUM), ("=HEX2OCT(\"F\",3)", ""), ("=HEX2OCT(\"3B4E\")", ""), ("=HEX2OCT(\"FFFFFFFF00\")", ""),
        ("=OCT2DEC(54)", ""), ("=OCT2DEC(7777777533)", ""), ("=OCT2DEC(8)", "hand: #NUM! | " + ARGNUM), ("=OCT2BIN(3,3)", ""), ("=OCT2BIN(7777777000)", ""),
        ("=OCT2BIN(1000)", "hand: #NUM! | " + ARGNUM), ("=OCT2HEX(100,4)", ""), ("=OCT2HEX(7777777533)", ""),
        ("=BASE(7,2)", ""), ("=BASE(100,16)", ""), ("=BASE(15,2,10)", ""), ("=BASE(35,36)", ""), ("=BASE(-1,2)", "hand: #NUM! | " + ARGNUM),
        ("=BASE(7,1)", "hand: #NUM! | " + ARGNUM), ("=BASE(7,37)", "hand: #NUM! | " + ARGNUM), ("=BASE(7.9,2)", ""), ("=BASE(7,2,256)", "hand: #NUM! | " + ARGNUM),
        ("=DECIMAL(\"FF\",16)", ""), ("=DECIMAL(\"111\",2)", ""), ("=DECIMAL(\"zap\",36)", ""), ("=DECIMAL(\"12\",2)", "hand: #NUM! | " + ARGNUM),
        ("=DECIMAL(\"FF\",37)", "hand: #NUM! | " + ARGNUM), ("=DECIMAL(11,3)", ""),
        ("=BITAND(1,5)", ""), ("=BITAND(13,25)", ""), ("=BITOR(23,10)", ""), ("=BITXOR(5,3)", ""), ("=BITAND(-1,5)", "hand: #NUM! | " + ARGNUM),
        ("=BITAND(1.5,5)", "hand: #NUM! | " + BITINT), ("=BITAND(2^48,1)", "hand: #NUM! | " + ARGNUM), ("=BITOR(2^48-1,0)", ""),
        ("=BITLSHIFT(4,2)", ""), ("=BITLSHIFT(4,-2)", ""), ("=BITRSHIFT(13,2)", ""), ("=BITRSHIFT(13,-2)", ""),
        ("=BITLSHIFT(1,48)", ""), ("=BITLSHIFT(1,54)", "hand: #NUM! | " + SHIFTMAX), ("=BITRSHIFT(2^47,47)", ""),
        ("=DELTA(5,4)", ""), ("=DELTA(5,5)", ""), ("=DELTA(0.5,0)", ""), ("=DELTA(0)", ""), ("=DELTA(\"x\",1)", ""),
        ("=GESTEP(5,4)", ""), ("=GESTEP(5,5)", ""), ("=GESTEP(-4,-5)", ""), ("=GESTEP(-1)", ""), ("=GESTEP(\"x\")", ""),
    ],
    "Special": [
        ("=COT(30)", ""), ("=COT(0)", "hand: #DIV/0! | " + RECIP0), ("=COT(-1)", ""), ("=CSC(15)", ""), ("=CSC(0)", "hand: #DIV/0! | " + RECIP0), ("=SEC(45)", ""), ("=SEC(0)", ""),
        ("=COTH(2)", ""), ("=COTH(0)", "hand: #DIV/0! | " + RECIP0), ("=CSCH(1.5)", ""), ("=CSCH(0)", "hand: #DIV/0! | " + RECIP0), ("=SECH(1)", ""), ("=SECH(800)", ""),
        ("=COT(2^27)", "hand: #NUM! | " + RECIPMAX), ("=SEC(\"x\")", ""),
        ("=ACOT(2)", ""), ("=ACOT(-1)", ""), ("=ACOT(0)", ""), ("=ACOTH(6)", ""), ("=ACOTH(-3)", ""), ("=ACOTH(1)", "hand: #NUM! | " + ARGNUM), ("=ACOTH(0.5)", "hand: #NUM! | " + ARGNUM),
        ("=GAMMA(2.5)", ""), ("=GAMMA(5)", ""), ("=GAMMA(-3.75)", ""), ("=GAMMA(0)", "hand: #NUM! | " + ARGNUM), ("=GAMMA(-2)", "hand: #NUM! | " + ARGNUM), ("=GAMMA(172)", ""),
        ("=GAMMA(0.5)^2", ""),
        ("=ERF(0.745)", ""), ("=ERF(1)", ""), ("=ERF(1,2)", ""), ("=ERF(-1)", ""), ("=ERF(2,1)", ""), ("=ERF(\"x\")", ""),
        ("=ERF.PRECISE(0.745)", ""), ("=ERF.PRECISE(1)", ""), ("=ERFC(1)", ""), ("=ERFC(-1)", ""), ("=ERFC(10)", ""),
        ("=ERFC.PRECISE(1)", ""), ("=ERFC.PRECISE(0)", ""),
        ("=PERMUTATIONA(3,2)", ""), ("=PERMUTATIONA(2,2)", ""), ("=PERMUTATIONA(0,0)", ""), ("=PERMUTATIONA(3.9,2.9)", ""),
        ("=PERMUTATIONA(-1,2)", "hand: #NUM! | " + ARGNUM),
        ("=SERIESSUM(0.5,0,2,{1,-0.5,0.041666667,-0.001388889})", ""), ("=SERIESSUM(2,1,1,Data!A1:A3)", ""),
        ("=SERIESSUM(2,1,1,Data!D1:D2)", "hand: #VALUE! | " + COEFF),
        ("=ROMAN(499)", ""), ("=ROMAN(499,1)", ""), ("=ROMAN(499,2)", ""), ("=ROMAN(499,3)", ""), ("=ROMAN(499,4)", ""),
        ("=ROMAN(499,TRUE)", "hand: \"CDXCIX\" | " + ROMANBOOL), ("=ROMAN(499,FALSE)", "hand: \"ID\" | " + ROMANBOOL), ("=ROMAN(1994)", ""), ("=ROMAN(3999)", ""), ("=ROMAN(3999,4)", ""),
        ("=ROMAN(999,1)", ""), ("=ROMAN(995,3)", ""), ("=ROMAN(45,1)", ""), ("=ROMAN(1990,2)", ""), ("=ROMAN(0)", ""),
        ("=ROMAN(4000)", ""), ("=ROMAN(-1)", ""), ("=ROMAN(2.9)", ""), ("=ROMAN(10,5)", ""),
        ("=ARABIC(\"LVII\")", ""), ("=ARABIC(\"mcmxii\")", ""), ("=ARABIC(\"ID\")", ""), ("=ARABIC(\"\")", ""),
        ("=ARABIC(\"-XC\")", "hand: -90 | " + ARABICDOC), ("=ARABIC(\"ABC\")", ""), ("=ARABIC(\"  XV  \")", "hand: 15 | " + ARABICDOC), ("=ARABIC(\"MMMM\")", "hand: 4000 | " + ARABICDOC),
    ],
    "Depreciation": [
        ("=SYD(30000,7500,10,1)", ""), ("=SYD(30000,7500,10,10)", ""), ("=SYD(30000,7500,10,11)", ""), ("=SYD(30000,7500,0,1)", ""),
        ("=SYD(30000,7500,10,2.5)", ""),
        ("=DDB(2400,300,10*365,1)", ""), ("=DDB(2400,300,120,1,2)", ""), ("=DDB(2400,300,10,1,2)", ""), ("=DDB(2400,300,10,10)", ""),
        ("=DDB(2400,300,10,2,1.5)", ""), ("=DDB(2400,300,10,11)", "hand: #NUM! | " + ARGNUM), ("=DDB(2400,300,10,0)", "hand: #NUM! | " + ARGNUM), ("=DDB(2400,300,10,1,0)", "hand: #NUM! | " + ARGNUM),
        ("=DDB(2400,300,10,2.5)", ""), ("=DDB(1000,100,2,1,3)", ""), ("=DDB(1000,100,2,2,3)", ""),
        ("=DB(1000000,100000,6,1,7)", ""), ("=DB(1000000,100000,6,2,7)", ""), ("=DB(1000000,100000,6,6,7)", ""),
        ("=DB(1000000,100000,6,7,7)", ""), ("=DB(1000000,100000,6,7)", ""), ("=DB(1000000,100000,6,6)", ""),
        ("=DB(1000000,100000,6,1,13)", "hand: #NUM! | " + ARGNUM), ("=DB(1000000,100000,6,0)", "hand: #NUM! | " + ARGNUM), ("=DB(1000,-1,6,1)", "hand: #NUM! | " + ARGNUM),
        ("=DISC(DATE(2018,7,1),DATE(2048,1,1),97.975,100,1)", ""), ("=DISC(DATE(2024,1,1),DATE(2024,7,1),97,100)", ""),
        ("=DISC(DATE(2024,1,1),DATE(2024,7,1),97,100,2)", ""), ("=DISC(DATE(2024,1,1),DATE(2024,7,1),97,100,3)", ""),
        ("=DISC(DATE(2024,7,1),DATE(2024,1,1),97,100)", "hand: #NUM! | " + ARGNUM), ("=DISC(DATE(2024,1,1),DATE(2024,7,1),0,100)", "hand: #NUM! | " + ARGNUM),
        ("=DISC(DATE(2024,1,1),DATE(2024,7,1),97,100,5)", "hand: #NUM! | " + ARGNUM),
        ("=INTRATE(DATE(2008,2,15),DATE(2008,5,15),1000000,1014420,2)", ""), ("=INTRATE(DATE(2024,1,1),DATE(2024,7,1),1000,1030)", ""),
        ("=RECEIVED(DATE(2008,2,15),DATE(2008,5,15),1000000,0.0575,2)", ""), ("=RECEIVED(DATE(2024,1,1),DATE(2024,7,1),1000,0.03,1)", ""),
        ("=PRICEDISC(DATE(2008,2,16),DATE(2008,3,1),0.0525,100,2)", ""), ("=PRICEDISC(DATE(2024,1,1),DATE(2025,1,1),0.05,100,0)", ""),
        ("=YIELDDISC(DATE(2008,2,16),DATE(2008,3,1),99.795,100,2)", ""), ("=YIELDDISC(DATE(2024,1,1),DATE(2024,7,1),97,100,4)", ""),
        ("=TBILLPRICE(DATE(2008,3,31),DATE(2008,6,1),0.09)", ""), ("=TBILLPRICE(DATE(2024,1,1),DATE(2025,3,1),0.09)", "hand: #NUM! | " + "documented as #NUM! when maturity is more than a year after settlement"),
        ("=TBILLYIELD(DATE(2008,3,31),DATE(2008,6,1),98.45)", ""), ("=TBILLYIELD(DATE(2008,3,31),DATE(2008,6,1),0)", "hand: #NUM! | " + ARGNUM),
        ("=TBILLEQ(DATE(2008,3,31),DATE(2008,6,1),0.0914)", ""), ("=TBILLEQ(DATE(2024,1,1),DATE(2024,3,1),0.05)", "hand: 0.05112044817927171 | " + "the documented formula 365*rate/(360-rate*DSM) with DSM the 60 days from settlement to maturity; LibreOffice counts 61 here"),
        ("=GETPIVOTDATA(\"Sales\",Data!A1)", ""),
        ("=COUPPCD(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""), ("=COUPPCD(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""), ("=COUPPCD(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""), ("=COUPPCD(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""), ("=COUPPCD(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""), ("=COUPNCD(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""), ("=COUPNCD(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""), ("=COUPNCD(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""), ("=COUPNCD(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""), ("=COUPNCD(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""),
        ("=COUPNUM(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""),
        ("=COUPNUM(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""),
        ("=COUPNUM(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""),
        ("=COUPNUM(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""),
        ("=COUPNUM(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""),
        ("=COUPDAYBS(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""),
        ("=COUPDAYBS(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""),
        ("=COUPDAYBS(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""),
        ("=COUPDAYBS(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""),
        ("=COUPDAYBS(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""),
        ("=COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""),
        ("=COUPDAYS(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""),
        ("=COUPDAYS(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""),
        ("=COUPDAYS(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""),
        ("=COUPDAYS(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""),
        ("=COUPDAYSNC(DATE(2011,1,25),DATE(2011,11,15),2,1)", ""),
        ("=COUPDAYSNC(DATE(2024,3,1),DATE(2030,8,31),2,0)", ""),
        ("=COUPDAYSNC(DATE(2024,3,1),DATE(2030,8,31),4,4)", ""),
        ("=COUPDAYSNC(DATE(2024,2,29),DATE(2034,2,28),1,3)", ""),
        ("=COUPDAYSNC(DATE(2024,5,15),DATE(2025,5,15),2,2)", ""),
        ("=COUPNUM(DATE(2024,1,1),DATE(2024,1,1),2)", "hand: #NUM! | " + ARGNUM),
        ("=COUPNUM(DATE(2024,1,1),DATE(2025,1,1),3)", "hand: #NUM! | " + ARGNUM),
        ("=COUPNUM(DATE(2024,1,1),DATE(2025,1,1),2,5)", "hand: #NUM! | " + ARGNUM),
        ("=PRICE(DATE(2008,2,15),DATE(2017,11,15),0.0575,0.065,100,2,0)", ""),
        ("=PRICE(DATE(2024,3,1),DATE(2030,8,31),0.04,0.05,100,4,1)", ""),
        ("=PRICE(DATE(2024,3,1),DATE(2024,8,31),0.04,0.05,100,2,1)", ""),
        ("=PRICE(DATE(2024,3,1),DATE(2030,8,31),-0.04,0.05,100,4,1)", "hand: #NUM! | " + ARGNUM),
        ("=YIELD(DATE(2008,2,15),DATE(2016,11,15),0.0575,95.04287,100,2,0)", "tol: 1e-10"),
        ("=YIELD(DATE(2024,3,1),DATE(2030,8,31),0.04,98,100,4,1)", "tol: 1e-10"),
        ("=YIELD(DATE(2024,3,1),DATE(2024,8,31),0.04,99.5,100,2,1)", "hand: 0.050300680747180616 | " + "the documented closed form for one coupon period or less until redemption, ((redemption/100 + rate/f) - (pr/100 + A/E*rate/f)) / (pr/100 + A/E*rate/f) * f*E/DSC (python); LibreOffice iterates on the price"),
        ("=YIELD(DATE(2024,3,1),DATE(2030,8,31),0.04,0,100,4,1)", "hand: #NUM! | " + ARGNUM),
        ("=ACCRINT(DATE(2008,3,1),DATE(2008,8,31),DATE(2008,5,1),0.1,1000,2,0)", ""),
        ("=ACCRINT(DATE(2008,3,5),DATE(2008,8,31),DATE(2008,5,1),0.1,1000,2,0,FALSE)", "hand: 15.555555555555555 | " + ACCRDOC),
        ("=ACCRINT(DATE(2008,4,5),DATE(2008,8,31),DATE(2008,5,1),0.1,1000,2,0,TRUE)", "hand: 7.222222222222222 | " + ACCRDOC),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,7,15),DATE(2025,3,1),0.05,1000,2,1)", "hand: 56.21546961325967 | " + ACCRDOC),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,7,15),DATE(2025,3,1),0.05,1000,2,1,FALSE)", "hand: 31.215469613259668 | " + ACCRDOC),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,4,15),DATE(2024,12,1),0.05,1000,4,3)", ""),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,7,15),DATE(2024,3,1),0.05,1000,2,4)", ""),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,7,15),DATE(2024,3,1),0.05,1000,2,2)", ""),
        ("=ACCRINT(DATE(2024,1,15),DATE(2024,7,15),DATE(2024,3,1),0,1000,2)", "hand: #NUM! | " + ARGNUM),
        ("=ACCRINT(DATE(2024,3,15),DATE(2024,7,15),DATE(2024,3,1),0.05,1000,2)", "hand: #NUM! | " + ARGNUM),
        ("=ACCRINTM(DATE(2008,4,1),DATE(2008,6,15),0.1,1000,3)", ""),
        ("=ACCRINTM(DATE(2024,1,1),DATE(2024,7,1),0.05)", ""),
        ("=ACCRINTM(DATE(2024,1,1),DATE(2023,7,1),0.05)", "hand: #NUM! | " + ARGNUM),
        ("=VDB(2400,300,10*365,0,1)", ""), ("=VDB(2400,300,10*12,0,1)", ""), ("=VDB(2400,300,10,0,1)", ""),
        ("=VDB(2400,300,10*12,6,18)", ""), ("=VDB(2400,300,10*12,6,18,1.5)", ""), ("=VDB(2400,300,10,0,0.875,1.5)", ""),
        ("=VDB(2400,300,10,0,10)", ""), ("=VDB(2400,300,10,5.5,7.25)", ""), ("=VDB(2400,300,10,5.5,7.25,2,TRUE)", ""),
        ("=VDB(2400,300,10,0,10,2,TRUE)", ""), ("=VDB(2400,300,10,2,1)", "hand: #NUM! | " + ARGNUM), ("=VDB(2400,300,10,0,11)", "hand: #NUM! | " + ARGNUM),
        ("=VDB(1000,0,5,0,5,3)", ""), ("=VDB(1000,100,5,3.2,4.7,1)", ""),
        ("=CONVERT(1,\"lbm\",\"kg\")", "hand: 0.45359237 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(68,\"F\",\"C\")", ""), ("=CONVERT(2.5,\"ft\",\"sec\")", "hand: #N/A | " + UNITNA), ("=CONVERT(6,\"tsp\",\"tbs\")", ""), ("=CONVERT(6,\"gal\",\"l\")", ""), ("=CONVERT(6,\"mi\",\"km\")", ""), ("=CONVERT(6,\"km\",\"mi\")", ""), ("=CONVERT(6,\"in\",\"ft\")", ""), ("=CONVERT(6,\"cm\",\"in\")", ""), ("=CONVERT(100,\"C\",\"F\")", ""), ("=CONVERT(0,\"K\",\"C\")", ""), ("=CONVERT(300,\"Rank\",\"K\")", ""), ("=CONVERT(20,\"Reau\",\"C\")", ""), ("=CONVERT(1,\"atm\",\"mmHg\")", ""), ("=CONVERT(1,\"psi\",\"Pa\")", "hand: 6894.757293168361 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"kPa\",\"atm\")", "hand: 0.009869232667160128 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"lbf\",\"N\")", "hand: 4.4482216152605 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"dyn\",\"N\")", ""), ("=CONVERT(1,\"BTU\",\"J\")", "hand: 1055.05585262 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"cal\",\"J\")", "hand: 4.1868 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"kWh\",\"J\")", ""), ("=CONVERT(1,\"eV\",\"J\")", ""), ("=CONVERT(1,\"HP\",\"W\")", "hand: 745.6998715822702 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"PS\",\"kW\")", "hand: 0.73549875 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"T\",\"ga\")", ""), ("=CONVERT(1,\"yr\",\"day\")", ""), ("=CONVERT(1,\"day\",\"hr\")", ""), ("=CONVERT(1,\"m2\",\"ft2\")", ""), ("=CONVERT(1,\"ha\",\"m2\")", ""), ("=CONVERT(1,\"km2\",\"m2\")", ""), ("=CONVERT(1,\"us_acre\",\"m2\")", ""), ("=CONVERT(1,\"uk_acre\",\"m2\")", ""), ("=CONVERT(1,\"m3\",\"l\")", ""), ("=CONVERT(1,\"cm3\",\"ml\")", ""), ("=CONVERT(1,\"uk_gal\",\"l\")", ""), ("=CONVERT(1,\"cup\",\"oz\")", ""), ("=CONVERT(1,\"barrel\",\"gal\")", ""), ("=CONVERT(1,\"byte\",\"bit\")", ""), ("=CONVERT(1,\"kibyte\",\"byte\")", ""), ("=CONVERT(1,\"Mbit\",\"kbit\")", ""), ("=CONVERT(1,\"mph\",\"m/s\")", ""), ("=CONVERT(1,\"kn\",\"mph\")", ""), ("=CONVERT(1,\"ly\",\"m\")", "hand: 9460730472580800.0 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"pc\",\"ly\")", "hand: 3.2615637769456565 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"Nmi\",\"m\")", ""), ("=CONVERT(1,\"ang\",\"nm\")", ""), ("=CONVERT(1,\"stone\",\"lbm\")", "hand: 14.0 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"ton\",\"kg\")", "hand: 907.18474 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"uk_ton\",\"kg\")", ""), ("=CONVERT(1,\"ozm\",\"g\")", "hand: 28.349523125 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"grain\",\"mg\")", "hand: 64.79891 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"sg\",\"kg\")", "hand: 14.593902937206362 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"Picapt\",\"in\")", "hand: 0.013888888888888888 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"pica\",\"in\")", ""), ("=CONVERT(1,\"survey_mi\",\"m\")", ""), ("=CONVERT(1,\"ell\",\"m\")", "hand: 1.143 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"Torr\",\"Pa\")", "hand: 133.32236842105263 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"flb\",\"J\")", "hand: 1.3558179483314003 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"HPh\",\"J\")", "hand: 2684519.537696173 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"ft3\",\"l\")", ""), ("=CONVERT(1,\"in3\",\"cm3\")", ""), ("=CONVERT(1,\"Morgen\",\"m2\")", ""), ("=CONVERT(1,\"MTON\",\"m3\")", "hand: 1.1326738636800002 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"GRT\",\"m3\")", "hand: 2.8316846592000005 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"bushel\",\"l\")", "hand: 35.23907016688 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"admkn\",\"m/s\")", "hand: 0.5147733333333334 | " + UNITDEF+ ";; tol: 1e-14"), ("=CONVERT(1,\"u\",\"g\")", ""), ("=CONVERT(1,\"m\",\"kg\")", "hand: #N/A | " + UNITNA), ("=CONVERT(1,\"xyz\",\"m\")", "hand: #N/A | " + UNITNA), ("=CONVERT(1,\"FT\",\"m\")", "hand: #N/A | " + UNITNA), ("=CONVERT(1,\"kft\",\"m\")", "hand: #N/A | " + UNITNA), ("=CONVERT(1,\"mK\",\"K\")", ""), ("=CONVERT(1,\"hh\",\"W\")", "hand: #N/A | " + UNITNA),
        ("=ISPMT(0.1/12,1,3*12,8000000)", ""), ("=ISPMT(0.1,1,3,8000000)", ""), ("=ISPMT(0.1,0,3,1000)", ""), 
    ],
    "TextCodes": [
        ("=ENCODEURL(\"http://contoso.sharepoint.com/Finance/Profit and Loss Statement.xlsx\")", "hand: \"http%3A%2F%2Fcontoso.sharepoint.com%2FFinance%2FProfit%20and%20Loss%20Statement.xlsx\" | " + URLDOC),
        ("=ENCODEURL(\"a-b_c.d~e f&g\")", "hand: \"a-b_c.d~e%20f%26g\" | " + URLDOC), ("=ENCODEURL(\"\u00e9\")", ""), ("=ENCODEURL(12.5)", "hand: \"12.5\" | " + URLDOC), 
        ("=HYPERLINK(\"http://example.com/\",\"Example\")", ""), ("=HYPERLINK(\"http://example.com/\")", ""),
        ("=HYPERLINK(\"#Data!A1\",Data!A1)", ""), ("=HYPERLINK(NA())", ""),
        ("=ASC(\"\uff21\uff42\uff43\uff11\uff12\")", ""), ("=ASC(\"abc\")", ""), ("=ASC(\"\u3000x\")", ""),
        ("=LENB(\"abc\")", ""), ("=LEFTB(\"abcdef\",2)", ""), ("=RIGHTB(\"abcdef\",2)", ""), ("=MIDB(\"abcdef\",2,3)", ""),
        ("=FINDB(\"c\",\"abcabc\",4)", ""), ("=SEARCHB(\"C\",\"abcabc\")", ""), ("=REPLACEB(\"abcdef\",2,3,\"X\")", ""),
        ("=LEFTB(\"abc\")", ""), ("=LENB(Data!A1)", ""),
    ],
    "Information": [
        ("=ISERR(1/0)", ""), ("=ISERR(NA())", ""), ("=ISERR(1)", ""), ("=ISERR(Data!G2)", ""),
        ("=ISTEXT(Data!D1)", ""), ("=ISTEXT(Data!C2)", ""), ("=ISTEXT(Data!A1)", ""), ("=ISTEXT(Data!C4)", ""),
        ("=ISNONTEXT(Data!A1)", ""), ("=ISNONTEXT(Data!C4)", ""), ("=ISNONTEXT(\"x\")", ""),
        ("=ISLOGICAL(Data!C3)", ""), ("=ISLOGICAL(1)", ""), ("=ISLOGICAL(TRUE)", ""),
        ("=ISREF(Data!A1)", ""), ("=ISREF(Data!A1:B2)", ""), ("=ISREF(1)", ""), ("=ISREF(\"A1\")", ""),
        ("=ISREF(OFFSET(Data!A1,1,1))", ""), ("=ISREF(INDIRECT(\"Data!A1\"))", ""),
        ("=ISEVEN(2)", ""), ("=ISEVEN(3)", ""), ("=ISEVEN(-2.5)", ""), ("=ISEVEN(0)", ""), ("=ISEVEN(Data!C4)", ""),
        ("=ISEVEN(\"4\")", ""), ("=ISEVEN(\"x\")", ""),
        ("=ISODD(3)", ""), ("=ISODD(2.9)", ""), ("=ISODD(-3)", ""), ("=ISODD(\"x\")", ""),
        ("=N(5)", ""), ("=N(\"7\")", ""), ("=N(TRUE)", ""), ("=N(Data!D1)", ""), ("=N(Data!F1)", ""), ("=N(NA())", ""),
        ("=N(Data!C4)", ""),
        ("=T(\"abc\")", ""), ("=T(5)", ""), ("=T(TRUE)", ""), ("=T(Data!D2)", ""), ("=T(NA())", ""),
        ("=TYPE(1)", ""), ("=TYPE(\"a\")", ""), ("=TYPE(TRUE)", "hand: 4 | " + TYPE_DOC), ("=TYPE(NA())", ""), ("=TYPE({1,2})", ""),
        ("=TYPE(Data!C4)", ""), ("=TYPE(Data!D1)", ""),
        ("=ERROR.TYPE(1/0)", ""), ("=ERROR.TYPE(NA())", ""), ("=ERROR.TYPE(#VALUE!)", ""), ("=ERROR.TYPE(#REF!)", ""),
        ("=ERROR.TYPE(#NAME?)", ""), ("=ERROR.TYPE(#NUM!)", ""), ("=ERROR.TYPE(#NULL!)", "hand: 1 | " + ERRTYPE_DOC), ("=ERROR.TYPE(1)", ""),
        ("=ISBLANK(Data!C4)", ""), ("=ISBLANK(Data!C9)", ""), ("=ISNA(Data!G2)", ""), ("=ISERROR(Data!G4)", ""),
        ("=ISNUMBER(Data!F1)", ""), ("=ISNUMBER(Data!C2)", ""),
        ("=ISFORMULA(Data!C9)", ""), ("=ISFORMULA(Data!C1)", ""), ("=ISFORMULA(Data!C8:C9)", ""),
        ("=FORMULATEXT(Data!C9)", ""), ("=FORMULATEXT(Data!C1)", ""),
        ("=SHEET()", ""), ("=SHEET(Data!A1)", ""), ("=SHEET(\"Data\")", ""), ("=SHEET(\"Nope\")", "hand: #N/A | documented as #N/A for a sheet name that is not valid"),
        ("=SHEETS()", ""), ("=SHEETS(Data!A1:B2)", ""), ("=AREAS(Data!A1:B2)", ""),
        ("=CELL(\"row\",Data!C5)", ""), ("=CELL(\"col\",Data!C5:D9)", ""), ("=CELL(\"address\",Data!C5)", "hand: \"'Data'!$C$5\" | " + CELLSHEET),
        ("=CELL(\"address\",B3)", ""), ("=CELL(\"contents\",Data!D1)", ""), ("=CELL(\"contents\",Data!A2)", ""),
        ("=CELL(\"type\",Data!D1)", ""), ("=CELL(\"type\",Data!A1)", ""), ("=CELL(\"type\",Data!C4)", ""),
        ("=CELL(\"ROW\",Data!C5)", ""), ("=CELL(\"nonsense\",Data!C5)", ""), ("=CELL(\"row\")", ""),
    ],
    "Logical": [
        ("=IFNA(NA(),\"none\")", ""), ("=IFNA(1/0,\"none\")", ""), ("=IFNA(5,\"none\")", ""), ("=IFNA(Data!G2,0)", ""),
        ("=IFS(Data!A1>5,\"big\",Data!A1>2,\"mid\",TRUE,\"small\")", ""), ("=IFS(FALSE,1,FALSE,2)", ""),
        ("=IFS(1,\"one\")", ""), ("=IFS(\"x\",1)", ""), ("=IFS(NA(),1)", ""),
        ("=SWITCH(2,1,\"one\",2,\"two\",\"other\")", ""), ("=SWITCH(5,1,\"one\",2,\"two\",\"other\")", ""),
        ("=SWITCH(5,1,\"one\",2,\"two\")", ""), ("=SWITCH(\"B\",\"a\",1,\"b\",2)", ""), ("=SWITCH(1,\"1\",\"text\",1,\"number\")", "hand: \"number\" | " + KINDSWITCH),
        ("=SWITCH(NA(),1,2)", ""), ("=SWITCH(Data!E2,\"a\",\"first\",\"b\",\"second\")", ""),
        ("=XOR(TRUE,FALSE)", ""), ("=XOR(TRUE,TRUE)", ""), ("=XOR(1,1,1)", ""), ("=XOR(Data!A1:A3)", ""),
        ("=XOR(\"x\")", ""), ("=XOR(Data!D1:D3)", ""), ("=XOR(FALSE,Data!G2)", ""),
        ("=TRUE()", ""), ("=FALSE()", ""), ("=AND(TRUE(),1)", ""),
        ("=IF(Data!A1>2,\"yes\",\"no\")", ""), ("=IF(FALSE,1)", ""), ("=IF(TRUE,Data!C4)", ""),
        ("=SUM(IF(TRUE,Data!A1:A3,Data!B1:B3))", ""), ("=IFERROR(Data!G4,\"bad\")", ""), ("=IFERROR(Data!G3,\"bad\")", ""),
        ("=CHOOSE(2,\"a\",\"b\",\"c\")", ""), ("=SUM(CHOOSE(1,Data!A1:A10,Data!B1:B10))", ""), ("=CHOOSE(4,1,2,3)", ""),
        ("=CHOOSE(0,1,2)", ""), ("=CHOOSE(2.9,1,2,3)", ""), ("=CHOOSE(\"x\",1,2)", ""),
    ],
    "Math": [
        ("=TRUNC(8.9)", ""), ("=TRUNC(-8.9)", ""), ("=TRUNC(3.14159,2)", ""), ("=TRUNC(1234.5,-2)", ""), ("=TRUNC(\"x\")", ""),
        ("=SIGN(-3)", ""), ("=SIGN(0)", ""), ("=SIGN(2.5)", ""), ("=SIGN(TRUE)", ""),
        ("=FACT(5)", ""), ("=FACT(0)", ""), ("=FACT(1.9)", ""), ("=FACT(-1)", "hand: #NUM! | " + DOMAIN), ("=FACT(20)", ""), ("=FACT(170)", "tol: 1e-13"),
        ("=FACT(171)", "hand: #NUM! | " + DOMAIN),
        ("=COMBIN(8,2)", ""), ("=COMBIN(10,0)", ""), ("=COMBIN(5,6)", "hand: #NUM! | " + DOMAIN), ("=COMBIN(-1,0)", "hand: #NUM! | " + DOMAIN), ("=COMBIN(49,6)", ""),
        ("=COMBIN(100,50)", "tol: 1e-13"), ("=COMBIN(8.9,2.1)", ""),
        ("=PERMUT(5,2)", ""), ("=PERMUT(10,0)", ""), ("=PERMUT(3,4)", "hand: #NUM! | " + DOMAIN), ("=PERMUT(100,3)", ""),
        ("=PRODUCT(2,3,4)", ""), ("=PRODUCT(Data!A1:A4)", ""), ("=PRODUCT(Data!C1:C10)", ""), ("=PRODUCT(Data!D1:D3)", ""),
        ("=PRODUCT(Data!G1:G3)", ""), ("=PRODUCT(\"2\",TRUE)", "hand: 2 | " + TYPED),
        ("=CEILING(2.5,1)", ""), ("=CEILING(-2.5,-2)", ""), ("=CEILING(-2.5,2)", ""), ("=CEILING(1.5,0.1)", ""),
        ("=CEILING(0.234,0.01)", ""), ("=CEILING(2.5,-1)", "hand: #NUM! | " + DOMAIN), ("=CEILING(5,0)", ""), ("=CEILING(0.3,0.1)", ""),
        ("=FLOOR(3.7,2)", ""), ("=FLOOR(-2.5,-2)", ""), ("=FLOOR(-2.5,2)", ""), ("=FLOOR(1.58,0.1)", ""),
        ("=FLOOR(0.234,0.01)", ""), ("=FLOOR(2.5,-2)", "hand: #NUM! | " + DOMAIN), ("=FLOOR(5,0)", "hand: #DIV/0! | " + DIV0),
        ("=CEILING.MATH(24.3,5)", ""), ("=CEILING.MATH(6.7)", ""), ("=CEILING.MATH(-8.1,2)", ""), ("=CEILING.MATH(-5.5,2,-1)", ""),
        ("=FLOOR.MATH(24.3,5)", ""), ("=FLOOR.MATH(6.7)", ""), ("=FLOOR.MATH(-8.1,2)", ""), ("=FLOOR.MATH(-5.5,2,-1)", ""),
        ("=MROUND(10,3)", ""), ("=MROUND(-10,-3)", ""), ("=MROUND(1.3,0.2)", ""), ("=MROUND(5,-2)", "hand: #NUM! | " + DOMAIN), ("=MROUND(7.5,5)", ""),
        ("=MROUND(5,0)", ""),
        ("=EVEN(1.5)", ""), ("=EVEN(3)", ""), ("=EVEN(2)", ""), ("=EVEN(-1)", ""), ("=EVEN(0)", ""),
        ("=ODD(1.5)", ""), ("=ODD(3)", ""), ("=ODD(2)", ""), ("=ODD(-1)", ""), ("=ODD(-2)", ""), ("=ODD(0)", ""),
        ("=QUOTIENT(5,2)", ""), ("=QUOTIENT(4.5,3.1)", ""), ("=QUOTIENT(-10,3)", ""), ("=QUOTIENT(1,0)", "hand: #DIV/0! | " + DIV0),
        ("=GCD(5,2)", ""), ("=GCD(24,36)", ""), ("=GCD(7,1)", ""), ("=GCD(5,0)", ""), ("=GCD(0,0)", ""), ("=GCD(-1,2)", "hand: #NUM! | " + DOMAIN),
        ("=GCD(12.7,18)", ""), ("=GCD(Data!H1:H5)", ""),
        ("=LCM(5,2)", ""), ("=LCM(24,36)", ""), ("=LCM(3,0)", ""), ("=LCM(-1,2)", "hand: #NUM! | " + DOMAIN), ("=LCM(Data!H1:H5)", ""),
        ("=SIN(PI()/6)", ""), ("=COS(PI()/3)", ""), ("=TAN(PI()/4)", ""), ("=SIN(1E6)", ""),
        ("=ASIN(0.5)", ""), ("=ASIN(2)", ""), ("=ACOS(-1)", ""), ("=ACOS(1.5)", ""), ("=ATAN(1)", ""),
        ("=ATAN2(1,1)", ""), ("=ATAN2(-1,-1)", ""), ("=ATAN2(0,0)", "hand: #DIV/0! | " + DIV0), ("=ATAN2(1,0)", ""),
        ("=SINH(1)", ""), ("=COSH(1)", ""), ("=TANH(0.5)", ""), ("=SINH(1000)", ""),
        ("=ASINH(1)", ""), ("=ACOSH(2)", ""), ("=ACOSH(0.5)", "hand: #NUM! | " + DOMAIN), ("=ATANH(0.5)", ""), ("=ATANH(1)", "hand: #NUM! | " + DOMAIN),
        ("=RADIANS(180)", ""), ("=DEGREES(PI())", ""), ("=RADIANS(\"x\")", ""),
        ("=AND(RAND()>=0,RAND()<1)", ""), ("=RANDBETWEEN(7,7)", ""), ("=AND(RANDBETWEEN(1,6)>=1,RANDBETWEEN(1,6)<=6)", ""),
        ("=RANDBETWEEN(5,1)", "hand: #NUM! | " + DOMAIN),
        ("=SUMX2MY2(Data!A1:A5,Data!B1:B5)", ""), ("=SUMX2PY2(Data!A1:A5,Data!B1:B5)", ""), ("=SUMXMY2(Data!A1:A5,Data!B1:B5)", ""),
        ("=SUMX2MY2({1,2},{3,4,5})", "hand: #N/A | " + SIZES), ("=SUMXMY2(Data!C1:C10,Data!A1:A10)", "hand: 399.25 | " + PAIRS), ("=SUMX2PY2(Data!G1:G5,Data!A1:A5)", ""),
        ("=SUBTOTAL(9,Data!A1:A10)", ""), ("=SUBTOTAL(1,Data!A1:A10)", ""), ("=SUBTOTAL(2,Data!C1:C10)", "hand: 5 | " + COUNTNUM),
        ("=SUBTOTAL(3,Data!C1:C10)", ""), ("=SUBTOTAL(4,Data!A1:A10)", ""), ("=SUBTOTAL(5,Data!A1:A10)", ""),
        ("=SUBTOTAL(6,Data!A1:A4)", ""), ("=SUBTOTAL(7,Data!A1:A10)", ""), ("=SUBTOTAL(8,Data!A1:A10)", ""),
        ("=SUBTOTAL(10,Data!A1:A10)", ""), ("=SUBTOTAL(11,Data!A1:A10)", ""), ("=SUBTOTAL(109,Data!A1:A10)", ""),
        ("=SUBTOTAL(9,Data!A1:A5,Data!B1:B5)", ""), ("=SUBTOTAL(12,Data!A1:A10)", ""), ("=SUBTOTAL(9,Data!G1:G5)", ""),
        ("=AGGREGATE(9,6,Data!G1:G5)", ""), ("=AGGREGATE(4,6,Data!G1:G5)", ""), ("=AGGREGATE(9,4,Data!G1:G5)", "hand: #N/A | " + FIRSTERR),
        ("=AGGREGATE(1,0,Data!A1:A10)", ""), ("=AGGREGATE(14,6,Data!G1:G5,2)", ""), ("=AGGREGATE(15,6,Data!G1:G5,1)", ""),
        ("=AGGREGATE(12,6,Data!G1:G5)", ""), ("=AGGREGATE(16,0,Data!A1:A10,0.3)", ""), ("=AGGREGATE(17,0,Data!A1:A10,1)", ""),
        ("=AGGREGATE(18,0,Data!A1:A10,0.3)", ""), ("=AGGREGATE(19,0,Data!A1:A10,3)", ""), ("=AGGREGATE(13,0,Data!A1:A10)", "hand: 3 | " + MODEFIRST),
        ("=AGGREGATE(20,0,Data!A1:A10)", ""), ("=AGGREGATE(9,8,Data!A1:A10)", ""), ("=AGGREGATE(2,6,Data!C1:C10)", "hand: 5 | " + COUNTNUM),
        ("=SUMSQ(Data!A1:A3)", ""), ("=MOD(-7,3)", ""), ("=POWER(2,0.5)", ""), ("=LOG(8,2)", ""), ("=INT(-2.5)", ""),
        ("=CEILING.PRECISE(4.3)", ""), ("=CEILING.PRECISE(-4.3)", ""), ("=CEILING.PRECISE(4.3,-2)", ""), ("=CEILING.PRECISE(-4.3,2)", ""),
        ("=CEILING.PRECISE(4.3,0)", ""), ("=FLOOR.PRECISE(4.3)", ""), ("=FLOOR.PRECISE(-4.3,2)", ""), ("=FLOOR.PRECISE(3.2,-1)", ""),
        ("=ISO.CEILING(-4.6,2)", ""), ("=ISO.CEILING(4.3)", ""), ("=ISO.CEILING(\"x\")", ""),
        ("=SQRTPI(1)", ""), ("=SQRTPI(2)", ""), ("=SQRTPI(-1)", "hand: #NUM! | " + DOMAIN),
        ("=FACTDOUBLE(6)", ""), ("=FACTDOUBLE(7)", ""), ("=FACTDOUBLE(0)", ""), ("=FACTDOUBLE(-1)", "hand: #NUM! | " + DOMAIN), ("=FACTDOUBLE(-2)", "hand: #NUM! | " + DOMAIN),
        ("=FACTDOUBLE(7.9)", ""), ("=FACTDOUBLE(400)", "hand: #NUM! | " + OVERFLOW),
        ("=MULTINOMIAL(2,3,4)", ""), ("=MULTINOMIAL(Data!V1:V3)", ""), ("=MULTINOMIAL(2,-1)", "hand: #NUM! | " + DOMAIN), ("=MULTINOMIAL(\"x\")", ""),
        ("=MULTINOMIAL(2.7,3.2)", ""),
        ("=COMBINA(4,3)", ""), ("=COMBINA(10,3)", ""), ("=COMBINA(0,0)", ""), ("=COMBINA(3,0)", ""), ("=COMBINA(-1,2)", "hand: #NUM! | " + DOMAIN),
        ("=COMBINA(2,5)", "hand: #NUM! | " + DOMAIN), ("=COMBINA(4.9,3.2)", ""),
        ("=MDETERM({1,3,8,5;1,3,6,1;1,1,1,0;7,3,10,2})", ""), ("=MDETERM(Data!Q1:R2)", ""), ("=MDETERM({1,2,3;4,5,6})", ""),
        ("=MDETERM(Data!A1:B2)", ""), ("=MDETERM(Data!C1:D2)", ""), ("=MDETERM({1,2;2,4})", ""), ("=MDETERM(5)", ""),
        ("=INDEX(MINVERSE({4,-1;2,0}),1,2)", ""), ("=INDEX(MINVERSE({4,-1;2,0}),2,2)", ""), ("=SUM(MINVERSE(Data!Q1:R2))", ""),
        ("=INDEX(MINVERSE({1,3,8,5;1,3,6,1;1,1,1,0;7,3,10,2}),3,4)", ""),
        ("=MINVERSE({1,2;2,4})", "hand: #NUM! | " + SINGULAR), ("=MINVERSE({1,2,3})", ""), ("=MINVERSE(Data!C3:D4)", ""),
        ("=MMULT({1,2;3,4},{5;6})", ""), ("=INDEX(MMULT({1,2;3,4},{5;6}),2,1)", ""), ("=SUM(MMULT(Data!Q1:R2,Data!S1:T2))", ""),
        ("=MMULT({1,2},{1,2})", ""), ("=ROWS(MMULT(Data!O1:O8,TRANSPOSE(Data!O1:O8)))", ""),
        ("=MMULT(TRANSPOSE(Data!O1:O8),Data!P1:P8)", ""), ("=MMULT(Data!C1:C2,{1,2})", ""), ("=MMULT(Data!G1:G2,{1,2})", ""),
    ],
    "Statistics": [
        ("=CHIDIST(3.84,1)", ""), ("=CHIDIST(18.307,10)", ""), ("=CHIDIST(-1,2)", "hand: #NUM! | " + DOMAIN), ("=CHIDIST(1,0)", "hand: #NUM! | " + DOMAIN), ("=CHIDIST(2,2.9)", ""),
        ("=CHIINV(0.05,1)", ""), ("=CHIINV(0.5,10)", ""), ("=CHIINV(1.5,2)", "hand: #NUM! | " + DOMAIN), ("=CHIINV(0.05,0)", "hand: #NUM! | " + DOMAIN),
        ("=CHISQ.DIST(2,3,TRUE)", ""), ("=CHISQ.DIST(2,3,FALSE)", ""), ("=CHISQ.DIST(0.5,1,TRUE)", ""), ("=CHISQ.DIST(-1,3,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=CHISQ.DIST.RT(3.84,1)", ""), ("=CHISQ.INV(0.95,1)", ""), ("=CHISQ.INV(0.2,5)", ""), ("=CHISQ.INV(-0.1,5)", "hand: #NUM! | " + DOMAIN),
        ("=CHISQ.INV.RT(0.05,4)", ""), ("=CHITEST(Data!Q1:R2,Data!S1:T2)", ""), ("=CHISQ.TEST(Data!Q1:R2,Data!S1:T2)", ""),
        ("=CHITEST(Data!Q1:Q2,Data!S1:S2)", ""), ("=CHITEST(Data!Q1:R2,Data!S1:S2)", "hand: #N/A | " + SIZES), ("=CHITEST({10,20,30},{20,20,20})", ""),
        ("=T.DIST(1.5,10,TRUE)", ""), ("=T.DIST(1.5,10,FALSE)", ""), ("=T.DIST(-2,5,TRUE)", ""), ("=T.DIST(1,0,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=T.DIST.RT(1.5,10)", ""), ("=T.DIST.RT(-1.5,10)", ""), ("=T.DIST.2T(2.228,10)", ""), ("=T.DIST.2T(-1,10)", "hand: #NUM! | " + DOMAIN),
        ("=T.INV(0.975,10)", ""), ("=T.INV(0.1,3)", ""), ("=T.INV(0,3)", "hand: #NUM! | " + DOMAIN), ("=T.INV(1,3)", "hand: #NUM! | " + DOMAIN), ("=T.INV.2T(0.05,10)", ""),
        ("=TDIST(1.5,10,1)", ""), ("=TDIST(1.5,10,2)", ""), ("=TDIST(-1,10,2)", "hand: #NUM! | " + DOMAIN), ("=TDIST(1,10,3)", "hand: #NUM! | " + DOMAIN), ("=TINV(0.05,10)", ""),
        ("=TTEST(Data!A1:A10,Data!B1:B10,2,1)", ""), ("=TTEST(Data!A1:A10,Data!B1:B10,1,1)", ""), ("=TTEST(Data!A1:A10,Data!B1:B10,2,2)", ""),
        ("=TTEST(Data!A1:A10,Data!W1:W4,2,3)", "tol: 1e-9"), ("=T.TEST(Data!A1:A10,Data!W1:W4,1,2)", ""), ("=TTEST(Data!A1:A10,Data!B1:B10,3,1)", "hand: #NUM! | " + DOMAIN),
        ("=TTEST(Data!A1:A10,Data!B1:B10,2,4)", "hand: #NUM! | " + DOMAIN), ("=TTEST(Data!A1:A10,Data!W1:W4,2,1)", "hand: #N/A | " + SIZES), ("=TTEST(Data!A1,Data!B1:B10,2,2)", "hand: #DIV/0! | " + FEW),
        ("=F.DIST(2,3,10,TRUE)", ""), ("=F.DIST(2,3,10,FALSE)", ""), ("=F.DIST(-1,3,10,TRUE)", "hand: #NUM! | " + DOMAIN), ("=F.DIST.RT(2,3,10)", ""),
        ("=F.INV(0.95,3,10)", ""), ("=F.INV.RT(0.05,3,10)", ""), ("=FINV(0.05,3,10)", ""), ("=FINV(1.5,3,10)", "hand: #NUM! | " + DOMAIN), ("=FDIST(2,3,10)", ""),
        ("=FTEST(Data!A1:A10,Data!B1:B10)", ""), ("=F.TEST(Data!A1:A10,Data!W1:W4)", ""), ("=FTEST(Data!A1,Data!B1:B10)", "hand: #DIV/0! | " + FEW),
        ("=BINOMDIST(6,10,0.5,FALSE)", ""), ("=BINOMDIST(6,10,0.5,TRUE)", ""), ("=BINOM.DIST(0,5,0.2,FALSE)", ""),
        ("=BINOMDIST(11,10,0.5,FALSE)", "hand: #NUM! | " + DOMAIN), ("=BINOMDIST(3,10,1.5,FALSE)", "hand: #NUM! | " + DOMAIN), ("=BINOMDIST(3.9,10,0.3,TRUE)", ""),
        ("=POISSON(2,5,FALSE)", ""), ("=POISSON(2,5,TRUE)", ""), ("=POISSON.DIST(0,0.5,TRUE)", ""), ("=POISSON(-1,5,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=POISSON(3,0,FALSE)", "hand: 0 | " + MEANZERO),
        ("=EXPONDIST(0.2,10,TRUE)", ""), ("=EXPONDIST(0.2,10,FALSE)", ""), ("=EXPON.DIST(1,0.5,TRUE)", ""), ("=EXPONDIST(-1,1,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=EXPONDIST(1,0,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=GAMMADIST(10,9,2,FALSE)", ""), ("=GAMMADIST(10,9,2,TRUE)", ""), ("=GAMMA.DIST(1,1,1,TRUE)", ""), ("=GAMMADIST(-1,9,2,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=GAMMAINV(0.068094,9,2)", "tol: 1e-9"), ("=GAMMA.INV(0.5,2,3)", ""), ("=GAMMAINV(1.5,9,2)", "hand: #NUM! | " + DOMAIN),
        ("=GAMMALN(4)", ""), ("=GAMMALN(0.5)", ""), ("=GAMMALN(0)", "hand: #NUM! | " + DOMAIN), ("=GAMMALN.PRECISE(10)", ""),
        ("=BETADIST(2,8,10,1,3)", ""), ("=BETADIST(0.5,2,3)", ""), ("=BETA.DIST(0.5,2,3,FALSE)", ""), ("=BETA.DIST(2,8,10,TRUE,1,3)", ""),
        ("=BETADIST(4,8,10,1,3)", "hand: #NUM! | " + DOMAIN), ("=BETAINV(0.685470581,8,10,1,3)", "tol: 1e-9"), ("=BETA.INV(0.5,2,3)", ""), ("=BETAINV(0,2,3)", "hand: #NUM! | " + DOMAIN),
        ("=LOGNORMDIST(4,3.5,1.2)", ""), ("=LOGNORM.DIST(4,3.5,1.2,TRUE)", ""), ("=LOGNORM.DIST(4,3.5,1.2,FALSE)", ""),
        ("=LOGNORMDIST(0,3.5,1.2)", "hand: #NUM! | " + DOMAIN), ("=LOGINV(0.039084,3.5,1.2)", "tol: 1e-9"), ("=LOGNORM.INV(0.5,0,1)", ""),
        ("=NORM.DIST(42,40,1.5,TRUE)", ""), ("=NORM.DIST(42,40,1.5,FALSE)", ""), ("=NORM.INV(0.908789,40,1.5)", "tol: 1e-9"),
        ("=STANDARDIZE(42,40,1.5)", ""), ("=STANDARDIZE(42,40,0)", "hand: #NUM! | " + DOMAIN),
        ("=CONFIDENCE(0.05,2.5,50)", ""), ("=CONFIDENCE.NORM(0.05,2.5,50)", ""), ("=CONFIDENCE.T(0.05,1,50)", ""),
        ("=CONFIDENCE(0,2.5,50)", "hand: #NUM! | " + DOMAIN), ("=CONFIDENCE.T(0.05,1,1)", ""), ("=CONFIDENCE(0.05,2.5,0.5)", "hand: #NUM! | " + DOMAIN),
        ("=ZTEST(Data!A1:A10,4)", ""), ("=ZTEST(Data!A1:A10,6,2)", ""), ("=Z.TEST(Data!A1:A10,3)", ""), ("=ZTEST(Data!D1:D3,1)", "hand: #N/A | " + EMPTY),
        ("=STEYX(Data!P1:P8,Data!O1:O8)", ""), ("=STEYX(Data!A1:A2,Data!B1:B2)", "hand: #DIV/0! | " + FEW), ("=STEYX(Data!A1:A5,Data!B1:B4)", "hand: #N/A | " + SIZES),
        ("=FORECAST(10,Data!P1:P8,Data!O1:O8)", ""), ("=FORECAST.LINEAR(0,Data!P1:P8,Data!O1:O8)", ""), ("=FORECAST(1,{1,2},{3,3})", ""),
        ("=INDEX(TREND(Data!P1:P8,Data!O1:O8),3)", ""), ("=INDEX(TREND(Data!P1:P8,Data!O1:O8,{9,10}),2)", ""),
        ("=SUM(TREND(Data!P1:P8))", ""), ("=INDEX(TREND(Data!P1:P8,Data!O1:O8,10,FALSE),1)", ""),
        ("=INDEX(GROWTH(Data!V1:V5,Data!O1:O5,6),1)", ""), ("=INDEX(GROWTH(Data!V1:V5),2)", ""), ("=INDEX(GROWTH(Data!N1:N3),1)", "hand: #NUM! | " + DOMAIN),
        ("=INDEX(LOGEST(Data!V1:V5,Data!O1:O5),1)", ""), ("=INDEX(LOGEST(Data!V1:V5,Data!O1:O5),2)", ""),
        ("=INDEX(LOGEST(Data!V1:V5,Data!O1:O5,TRUE,TRUE),2,1)", ""), ("=INDEX(LOGEST(Data!V1:V5,Data!O1:O5,TRUE,TRUE),3,1)", ""),
        ("=PERCENTILE(Data!A1:A10,0.3)", ""), ("=PERCENTILE(Data!A1:A10,0)", ""), ("=PERCENTILE(Data!A1:A10,1)", ""),
        ("=PERCENTILE(Data!A1:A10,1.1)", "hand: #NUM! | " + DOMAIN), ("=PERCENTILE.INC(Data!B1:B10,0.25)", ""), ("=PERCENTILE.EXC(Data!A1:A10,0.3)", ""),
        ("=PERCENTILE.EXC(Data!A1:A10,0.05)", "hand: #NUM! | " + DOMAIN), ("=PERCENTILE.EXC(Data!A1:A10,0.95)", "hand: #NUM! | " + DOMAIN), ("=PERCENTILE(Data!D1:D3,0.5)", "hand: #NUM! | " + DOMAIN),
        ("=PERCENTILE(Data!G1:G5,0.5)", ""),
        ("=QUARTILE(Data!A1:A10,1)", ""), ("=QUARTILE(Data!A1:A10,3)", ""), ("=QUARTILE(Data!A1:A10,4)", ""), ("=QUARTILE(Data!A1:A10,5)", "hand: #NUM! | " + DOMAIN),
        ("=QUARTILE(Data!A1:A10,2.7)", ""), ("=QUARTILE.INC(Data!B1:B10,1)", ""), ("=QUARTILE.EXC(Data!A1:A10,1)", ""),
        ("=QUARTILE.EXC(Data!A1:A10,3)", ""), ("=QUARTILE.EXC(Data!A1:A10,0)", "hand: #NUM! | " + DOMAIN),
        ("=PERCENTRANK(Data!A1:A10,4)", "hand: 0.555 | " + CUT), ("=PERCENTRANK(Data!A1:A10,4.5)", ""), ("=PERCENTRANK(Data!A1:A10,1)", ""),
        ("=PERCENTRANK(Data!A1:A10,9)", ""), ("=PERCENTRANK(Data!A1:A10,10)", "hand: #N/A | " + OUTSIDE), ("=PERCENTRANK(Data!A1:A10,3.3,2)", "hand: 0.47 | " + CUT),
        ("=PERCENTRANK.INC(Data!B1:B10,4)", ""), ("=PERCENTRANK.EXC(Data!A1:A10,4)", ""), ("=PERCENTRANK.EXC(Data!A1:A10,4.5,4)", ""),
        ("=PERCENTRANK(Data!A1:A10,4,0)", "hand: #NUM! | " + DOMAIN),
        ("=RANK(5,Data!A1:A10)", ""), ("=RANK(5,Data!A1:A10,1)", ""), ("=RANK(7,Data!A1:A10)", "hand: #N/A | " + NOTIN), ("=RANK.EQ(1,Data!A1:A10)", ""),
        ("=RANK.AVG(5,Data!A1:A10)", ""), ("=RANK.AVG(1,Data!A1:A10,1)", ""), ("=RANK.AVG(3,Data!A1:A10)", ""), ("=RANK(9,Data!C1:C10)", "hand: #N/A | " + NOTIN),
        ("=LARGE(Data!A1:A10,1)", ""), ("=LARGE(Data!A1:A10,3)", ""), ("=LARGE(Data!A1:A10,11)", "hand: #NUM! | " + DOMAIN), ("=LARGE(Data!A1:A10,0)", "hand: #NUM! | " + DOMAIN),
        ("=SMALL(Data!A1:A10,1)", ""), ("=SMALL(Data!A1:A10,4)", ""), ("=SMALL(Data!C1:C10,2)", ""), ("=SMALL(Data!G1:G5,1)", ""),
        ("=LARGE({3,1,2},2)", ""), ("=SMALL(Data!A1:A10,1.5)", ""),
        ("=AVEDEV(Data!A1:A10)", ""), ("=AVEDEV(4,2,9)", ""), ("=AVEDEV(Data!D1:D3)", ""),
        ("=DEVSQ(Data!A1:A10)", ""), ("=DEVSQ(Data!B1:B10)", ""), ("=DEVSQ(Data!D1:D3)", ""), ("=DEVSQ(5)", ""),
        ("=GEOMEAN(Data!V1:V5)", ""), ("=GEOMEAN(Data!A1:A10)", ""), ("=GEOMEAN(1,-1)", "hand: #NUM! | " + DOMAIN), ("=GEOMEAN(Data!D1:D3)", ""),
        ("=HARMEAN(Data!V1:V5)", ""), ("=HARMEAN(Data!A1:A10)", ""), ("=HARMEAN(0,1)", "hand: #NUM! | " + DOMAIN),
        ("=TRIMMEAN(Data!A1:A10,0.2)", ""), ("=TRIMMEAN(Data!A1:A10,0.25)", ""), ("=TRIMMEAN(Data!A1:A10,0)", ""),
        ("=TRIMMEAN(Data!A1:A10,1)", "hand: #NUM! | " + DOMAIN), ("=TRIMMEAN(Data!B1:B10,0.5)", ""),
        ("=MODE.SNGL(Data!A1:A10)", ""), ("=MODE.SNGL(Data!H1:H5)", "hand: #N/A | " + NODUP), ("=MODE(Data!A1:A10)", "hand: 3 | " + MODEFIRST),
        ("=MAXA(Data!C1:C10)", ""), ("=MINA(Data!C1:C10)", ""), ("=MAXA(Data!D1:D3)", ""), ("=MINA(Data!C3,5)", "hand: 1 | " + BOOLCELL),
        ("=MAXA(-1,FALSE)", ""), ("=MINA(\"x\")", "hand: #VALUE! | " + TYPEDTEXT), ("=MAXA(Data!G1:G5)", ""),
        ("=STDEVA(Data!C1:C10)", ""), ("=STDEVPA(Data!C1:C10)", ""), ("=VARA(Data!C1:C10)", ""), ("=VARPA(Data!C1:C10)", ""),
        ("=COVARIANCE.S(Data!A1:A10,Data!B1:B10)", ""), ("=COVARIANCE.P(Data!A1:A10,Data!B1:B10)", ""), ("=COVAR(Data!A1:A10,Data!B1:B10)", ""),
        ("=FISHERINV(0.5)", ""), ("=FISHER(0.5)", ""),
        ("=COUNTIFS(Data!E1:E10,\"a\",Data!A1:A10,\">2\")", ""), ("=COUNTIFS(Data!E1:E10,\"a\")", ""),
        ("=COUNTIFS(Data!E1:E10,\"a\",Data!A1:A9,\">2\")", ""), ("=COUNTIFS(Data!D1:D10,\"apple*\")", ""),
        ("=COUNTIFS(Data!C1:C10,\"\")", ""), ("=COUNTIFS(Data!C1:C10,\"<>\")", ""), ("=COUNTIFS(Data!A1:A10,\">=3\",Data!A1:A10,\"<=5\")", ""),
        ("=COUNTIFS(Data!F1:F10,\">\"&DATE(2024,3,1))", ""), ("=COUNTIFS(Data!A:A,\">4\")", ""), ("=COUNTIFS(Data!Z1:Z10,\"\")", ""),
        ("=SUMIFS(Data!B1:B10,Data!E1:E10,\"a\")", ""), ("=SUMIFS(Data!B1:B10,Data!E1:E10,\"a\",Data!A1:A10,\"<5\")", ""),
        ("=SUMIFS(Data!B1:B10,Data!E1:E9,\"a\")", ""), ("=SUMIFS(Data!G1:G5,Data!A1:A5,\">2\")", ""), ("=SUMIFS(Data!G1:G5,Data!A1:A5,\"<4\")", "hand: #N/A | " + FIRSTERR),
        ("=SUMIFS(Data!B:B,Data!E:E,\"b\")", ""), ("=SUMIFS(Data!A1:A10,Data!D1:D10,\"*an*\")", ""),
        ("=AVERAGEIF(Data!E1:E10,\"a\",Data!A1:A10)", ""), ("=AVERAGEIF(Data!A1:A10,\">3\")", ""), ("=AVERAGEIF(Data!A1:A10,\">30\")", ""),
        ("=AVERAGEIF(Data!E1:E10,\"b\",Data!B1)", ""), ("=AVERAGEIF(Data!C1:C10,\">0\")", "hand: 11.166666666666666 | " + CRITBOOL),
        ("=AVERAGEIFS(Data!B1:B10,Data!E1:E10,\"a\",Data!A1:A10,\">1\")", ""), ("=AVERAGEIFS(Data!B1:B10,Data!E1:E10,\"z\")", ""),
        ("=MAXIFS(Data!B1:B10,Data!E1:E10,\"a\")", ""), ("=MINIFS(Data!B1:B10,Data!E1:E10,\"a\")", ""), ("=MAXIFS(Data!B1:B10,Data!E1:E10,\"z\")", ""),
        ("=MINIFS(Data!A1:A10,Data!A1:A10,\">3\",Data!E1:E10,\"<>a\")", ""), ("=MAXIFS(Data!B1:B10,Data!E1:E5,\"a\")", ""),
        ("=INDEX(FREQUENCY(Data!A1:A10,{2,5}),1)", ""), ("=INDEX(FREQUENCY(Data!A1:A10,{2,5}),2)", ""), ("=INDEX(FREQUENCY(Data!A1:A10,{2,5}),3)", ""),
        ("=INDEX(FREQUENCY(Data!A1:A10,{5,2}),1)", ""), ("=INDEX(FREQUENCY(Data!A1:A10,{5,2}),2)", ""), ("=SUM(FREQUENCY(Data!C1:C10,0))", "hand: 5 | " + FREQDATA),
        ("=ROWS(FREQUENCY(Data!A1:A10,Data!H1:H3))", ""), ("=INDEX(FREQUENCY(Data!A1:A10,Data!D1:D2),1)", "hand: 10 | " + NOBINS),
        ("=MEDIAN(Data!A1:A10)", ""), ("=STDEV(Data!A1:A10)", ""), ("=VAR.P(Data!B1:B10)", ""), ("=CORREL(Data!O1:O8,Data!P1:P8)", ""),
        ("=SLOPE(Data!P1:P8,Data!O1:O8)", ""), ("=INTERCEPT(Data!P1:P8,Data!O1:O8)", ""), ("=RSQ(Data!P1:P8,Data!O1:O8)", ""),
        ("=SKEW.P(3,4,5,2,3,4,5,6,4,7)", ""), ("=SKEW.P(Data!A1:A10)", ""), ("=SKEW.P(1,2)", ""), ("=SKEW.P(5,5,5)", "hand: #DIV/0! | " + SPREADZERO),
        ("=SKEW.P(Data!C1:C10)", "hand: 0.4877754091367283 | " + REFSKIP), ("=SKEW.P(Data!G1:G5)", ""),
        ("=INDEX(MODE.MULT(Data!A1:A10),1)", ""), ("=INDEX(MODE.MULT(Data!A1:A10),2)", ""), ("=INDEX(MODE.MULT(Data!A1:A10),3)", ""),
        ("=ROWS(MODE.MULT(Data!A1:A10))", ""), ("=MODE.MULT(Data!V1:V5)", "hand: #N/A | " + NODUP), ("=MODE.MULT(Data!G1:G5)", ""),
        ("=BINOM.INV(6,0.5,0.75)", ""), ("=BINOM.INV(10,0.3,0)", ""), ("=BINOM.INV(10,0.3,1)", ""), ("=BINOM.INV(10,0,0.5)", ""),
        ("=BINOM.INV(10,1,0.5)", ""), ("=BINOM.INV(1000,0.2,0.05)", ""), ("=BINOM.INV(-1,0.5,0.5)", "hand: #NUM! | " + DOMAIN), ("=BINOM.INV(10,1.5,0.5)", "hand: #NUM! | " + DOMAIN),
        ("=BINOM.INV(10,0.5,-0.1)", "hand: #NUM! | " + DOMAIN), ("=CRITBINOM(6,0.5,0.75)", ""), ("=CRITBINOM(10.9,0.5,0.5)", ""),
        ("=HYPGEOM.DIST(1,4,8,20,TRUE)", ""), ("=HYPGEOM.DIST(1,4,8,20,FALSE)", ""), ("=HYPGEOM.DIST(4,4,8,20,TRUE)", ""),
        ("=HYPGEOM.DIST(5,4,8,20,FALSE)", "hand: #NUM! | " + DOMAIN), ("=HYPGEOM.DIST(-1,4,8,20,FALSE)", "hand: #NUM! | " + DOMAIN), ("=HYPGEOM.DIST(1,25,8,20,FALSE)", "hand: #NUM! | " + DOMAIN),
        ("=HYPGEOM.DIST(1,4,0,20,FALSE)", "hand: #NUM! | " + DOMAIN), ("=HYPGEOM.DIST(0,18,8,20,FALSE)", "hand: #NUM! | " + DOMAIN), ("=HYPGEOMDIST(1,4,8,20)", ""),
        ("=HYPGEOMDIST(1.9,4.2,8,20)", ""),
        ("=NEGBINOM.DIST(10,5,0.25,TRUE)", ""), ("=NEGBINOM.DIST(10,5,0.25,FALSE)", ""), ("=NEGBINOM.DIST(0,1,0.5,FALSE)", ""),
        ("=NEGBINOM.DIST(-1,5,0.25,FALSE)", "hand: #NUM! | " + DOMAIN), ("=NEGBINOM.DIST(1,0,0.25,FALSE)", "hand: #NUM! | " + DOMAIN), ("=NEGBINOM.DIST(1,2,1.5,FALSE)", "hand: #NUM! | " + DOMAIN),
        ("=NEGBINOM.DIST(2,3,1,FALSE)", ""), ("=NEGBINOMDIST(10,5,0.25)", ""), ("=NEGBINOMDIST(10.7,5.2,0.25)", ""),
        ("=WEIBULL.DIST(105,20,100,TRUE)", ""), ("=WEIBULL.DIST(105,20,100,FALSE)", ""), ("=WEIBULL.DIST(0,1,2,FALSE)", ""),
        ("=WEIBULL.DIST(0,2,2,TRUE)", ""), ("=WEIBULL.DIST(-1,2,2,TRUE)", "hand: #NUM! | " + DOMAIN), ("=WEIBULL.DIST(1,0,2,TRUE)", "hand: #NUM! | " + DOMAIN),
        ("=WEIBULL.DIST(1,2,-2,TRUE)", "hand: #NUM! | " + DOMAIN), ("=WEIBULL(105,20,100,TRUE)", ""), ("=WEIBULL(1e-9,0.5,1,TRUE)", ""),
        ("=PHI(0.75)", ""), ("=PHI(0)", ""), ("=PHI(-40)", ""), ("=PHI(\"x\")", ""),
        ("=GAUSS(2)", ""), ("=GAUSS(-1)", ""), ("=GAUSS(1e-10)", ""), ("=GAUSS(0)", ""),
    ],
    "Text": [
        ("=FIND(\"b\",\"abcb\")", ""), ("=FIND(\"b\",\"abcb\",3)", ""), ("=FIND(\"B\",\"abc\")", ""), ("=FIND(\"\",\"abc\")", "hand: 1 | " + EMPTYFIND),
        ("=FIND(\"\",\"abc\",3)", "hand: 3 | " + EMPTYFIND), ("=FIND(\"a\",\"abc\",0)", ""), ("=FIND(\"a\",\"abc\",5)", ""), ("=FIND(\"é\",\"caféé\")", ""),
        ("=FIND(1,12312)", ""), ("=FIND(\"x\",Data!D1)", ""),
        ("=SEARCH(\"B\",\"abcb\")", ""), ("=SEARCH(\"b?\",\"abcb\")", ""), ("=SEARCH(\"c*b\",\"abcb\")", ""), ("=SEARCH(\"~*\",\"a*b\")", ""),
        ("=SEARCH(\"z\",\"abc\")", ""), ("=SEARCH(\"a\",\"banana\",3)", ""), ("=SEARCH(\"APPLE\",Data!D4)", ""), ("=SEARCH(\"?\",\"\")", ""),
        ("=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", ""), ("=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", ""), ("=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",3)", ""),
        ("=SUBSTITUTE(\"aaa\",\"a\",\"bb\")", ""), ("=SUBSTITUTE(\"abc\",\"\",\"x\")", ""), ("=SUBSTITUTE(\"abc\",\"B\",\"x\")", ""),
        ("=SUBSTITUTE(\"abc\",\"b\",\"x\",0)", ""), ("=SUBSTITUTE(1234,2,9)", ""),
        ("=REPLACE(\"abcdef\",2,3,\"X\")", ""), ("=REPLACE(\"abc\",5,1,\"X\")", ""), ("=REPLACE(\"abc\",0,1,\"X\")", ""),
        ("=REPLACE(\"abc\",2,0,\"X\")", ""), ("=REPLACE(\"abc\",1,-1,\"X\")", ""), ("=REPLACE(2024,3,2,\"99\")", ""),
        ("=REPT(\"ab\",3)", ""), ("=REPT(\"ab\",0)", ""), ("=REPT(\"ab\",-1)", ""), ("=REPT(\"ab\",2.9)", ""), ("=LEN(REPT(\"x\",32767))", ""),
        ("=REPT(\"x\",32768)", "hand: #VALUE! | " + LONG),
        ("=EXACT(\"abc\",\"abc\")", ""), ("=EXACT(\"abc\",\"ABC\")", ""), ("=EXACT(1,\"1\")", ""), ("=EXACT(TRUE,\"TRUE\")", "hand: TRUE | " + BOOLTEXT),
        ("=TEXT(1234.567,\"#,##0.00\")", ""), ("=TEXT(0.285,\"0.0%\")", ""), ("=TEXT(1234.567,\"0\")", ""), ("=TEXT(-1234.567,\"#,##0\")", ""),
        ("=TEXT(0.5,\"#.00\")", ""), ("=TEXT(12,\"000\")", ""), ("=TEXT(1234567,\"#,##0,\")", ""), ("=TEXT(12345.678,\"0.00E+00\")", ""),
        ("=TEXT(0.000123,\"0.0E+0\")", ""), ("=TEXT(5,\"$#,##0.00\")", ""), ("=TEXT(-5,\"0;(0)\")", ""), ("=TEXT(0,\"0;(0);\"\"zero\"\"\")", ""),
        ("=TEXT(3.5,\"0.0#\")", ""), ("=TEXT(3.456,\"0.0#\")", ""), ("=TEXT(1.005,\"0.00\")", ""), ("=TEXT(2.5,\"0\")", ""),
        ("=TEXT(1234.5,\"General\")", ""), ("=TEXT(\"abc\",\"0.00\")", ""), ("=TEXT(\"12\",\"0.00\")", ""),
        ("=TEXT(\"abc\",\"\"\"[\"\"@\"\"]\"\"\")", ""), ("=TEXT(DATE(2024,3,5),\"yyyy-mm-dd\")", ""), ("=TEXT(DATE(2024,3,5),\"d mmm yyyy\")", ""),
        ("=TEXT(DATE(2024,3,5),\"dddd, mmmm d\")", ""), ("=TEXT(DATE(2024,3,5),\"ddd mm/dd/yy\")", ""), ("=TEXT(45356.75,\"h:mm AM/PM\")", ""),
        ("=TEXT(45356.75,\"hh:mm:ss\")", ""), ("=TEXT(1.5,\"[h]:mm\")", ""), ("=TEXT(0.0104166667,\"[mm]:ss\")", ""), ("=TEXT(45356.5,\"m/d/yyyy h:mm\")", ""),
        ("=TEXT(0.999999,\"h:mm:ss\")", ""), ("=TEXT(TRUE,\"0\")", "hand: \"TRUE\" | " + BOOLTEXT), ("=TEXT(1234,\"0000-00\")", ""), ("=TEXT(0.75,\"# ?/?\")", ""),
        ("=TEXT(1.25,\"# ?/?\")", ""), ("=TEXT(42,\"\"\"Total: \"\"0\")", ""), ("=TEXT(-0.001,\"0.00\")", ""), ("=TEXT(1E+20,\"0\")", ""),
        ("=TEXT(Data!F1,\"mmmm\")", ""), ("=TEXT(-1,\"yyyy\")", "hand: #VALUE! | " + NEGDATE), ("=TEXT(25,\"0.0\"\"°C\"\"\")", ""),
        ("=CHAR(65)", ""), ("=CHAR(97)", ""), ("=CHAR(0)", "hand: #VALUE! | " + DOMAIN), ("=CHAR(256)", ""), ("=CHAR(233)", "hand: \"é\" | " + CP1252), ("=CHAR(65.9)", ""),
        ("=CHAR(128)", "hand: \"€\" | CHAR uses the Windows-1252 code page, where 128 is the euro sign; LibreOffice maps codes to Latin-1"),
        ("=CODE(\"A\")", ""), ("=CODE(\"abc\")", ""), ("=CODE(\"\")", "hand: #VALUE! | " + DOMAIN), ("=CODE(\"é\")", "hand: 233 | " + CP1252), ("=CODE(1)", ""),
        ("=UNICHAR(8364)", ""), ("=UNICODE(\"€\")", ""), ("=UNICHAR(0)", "hand: #VALUE! | " + DOMAIN),
        ("=CLEAN(\"a\"&CHAR(9)&\"b\"&CHAR(10))", ""), ("=CLEAN(\"plain\")", ""),
        ("=PROPER(\"this is a TITLE\")", ""), ("=PROPER(\"2-way street\")", ""), ("=PROPER(\"76BudGet\")", ""), ("=PROPER(\"o'neil mc-donald\")", ""),
        ("=PROPER(\"élan vital\")", ""),
        ("=CONCAT(\"a\",\"b\",1)", ""), ("=CONCAT(Data!H1:I2)", ""), ("=CONCAT(Data!C1:C5)", "hand: \"107TRUE20\" | " + BOOLTEXT), ("=CONCAT(Data!G1:G3)", ""),
        ("=CONCAT({\"x\",\"y\";\"z\",1})", ""),
        ("=TEXTJOIN(\", \",TRUE,\"a\",\"\",\"b\")", ""), ("=TEXTJOIN(\", \",FALSE,\"a\",\"\",\"b\")", ""), ("=TEXTJOIN(\"-\",TRUE,Data!C1:C10)", "hand: \"10-7-TRUE-20-x-0--5-3.5\" | " + BOOLTEXT),
        ("=TEXTJOIN(\"-\",FALSE,Data!C1:C5)", "hand: \"10-7-TRUE--20\" | " + BOOLTEXT), ("=TEXTJOIN({\"+\",\"=\"},TRUE,1,2,3)", ""), ("=TEXTJOIN(\"\",TRUE,Data!E1:E10)", ""),
        ("=TEXTJOIN(\",\",TRUE,Data!G1:G2)", ""),
        ("=FIXED(1234.567,1)", ""), ("=FIXED(1234.567,-1)", ""), ("=FIXED(-1234.567,-1,TRUE)", ""), ("=FIXED(44.332)", ""),
        ("=FIXED(1234.5,0)", ""), ("=FIXED(0.5,0)", ""), ("=FIXED(1,200)", ""),
        ("=DOLLAR(1234.567,2)", ""), ("=DOLLAR(1234.567,-2)", ""), ("=DOLLAR(0.123,4)", ""), ("=DOLLAR(99.888)", ""),
        ("=DOLLAR(-1234.567,2)", "hand: \"($1,234.57)\" | negative amounts in parentheses, as DOLLAR's documented format $#,##0.00_);($#,##0.00) shows them; LibreOffice writes -$1,234.57"),
        ("=NUMBERVALUE(\"2.500,27\",\",\",\".\")", ""), ("=NUMBERVALUE(\"3.5%\")", "hand: 0.035 | " + NVDOC), ("=NUMBERVALUE(\" 1 234 \")", ""), ("=NUMBERVALUE(\"\")", "hand: 0 | " + NVDOC),
        ("=NUMBERVALUE(\"1,2,3\")", "hand: 123 | " + NVGROUP), ("=NUMBERVALUE(\"1.2.3\")", ""), ("=NUMBERVALUE(\"12%%\")", ""), ("=NUMBERVALUE(\"abc\")", ""),
        ("=VALUE(\"$1,000\")", ""), ("=VALUE(\"1/15/2024\")", ""), ("=VALUE(\"10:30\")", ""), ("=VALUE(\"12%\")", ""), ("=VALUE(\"x\")", ""),
        ("=LEN(\"héllo\")", ""), ("=MID(\"héllo\",2,2)", ""), ("=LEFT(\"abc\",5)", ""), ("=UPPER(\"élan\")", ""), ("=TRIM(\"  a   b  \")", ""),
        ("=CONCATENATE(\"a\",1,TRUE)", "hand: \"a1TRUE\" | " + BOOLTEXT),
    ],
    "Lookup": [
        ("=VLOOKUP(102,Data!K2:M4,2,FALSE)", ""), ("=VLOOKUP(102,Data!K2:M4,3)", ""), ("=VLOOKUP(102.5,Data!K2:M4,2)", ""),
        ("=VLOOKUP(99,Data!K2:M4,2)", ""), ("=VLOOKUP(104,Data!K2:M4,2,FALSE)", ""), ("=VLOOKUP(102,Data!K2:M4,4,FALSE)", "hand: #REF! | " + COLREF),
        ("=VLOOKUP(102,Data!K2:M4,0,FALSE)", ""), ("=VLOOKUP(\"102\",Data!K2:M4,2,FALSE)", "hand: #N/A | " + KINDS), ("=VLOOKUP(\"b*\",Data!L2:M4,2,FALSE)", ""),
        ("=VLOOKUP(\"BOB\",Data!L2:M4,2,FALSE)", ""), ("=VLOOKUP(35,Data!H1:I5,2)", ""), ("=VLOOKUP(1000,Data!H1:I5,2,TRUE)", ""),
        ("=VLOOKUP(NA(),Data!H1:I5,2)", ""), ("=VLOOKUP(20,Data!H:I,2,FALSE)", ""), ("=VLOOKUP(2,{1,\"one\";2,\"two\"},2,FALSE)", ""),
        ("=HLOOKUP(\"name\",Data!K1:M4,3,FALSE)", ""), ("=HLOOKUP(\"score\",Data!K1:M4,4,FALSE)", ""), ("=HLOOKUP(\"zzz\",Data!K1:M4,2,FALSE)", ""),
        ("=HLOOKUP(\"name\",Data!K1:M4,5,FALSE)", "hand: #REF! | " + COLREF), ("=HLOOKUP(2,{1,2,3;\"a\",\"b\",\"c\"},2)", ""),
        ("=MATCH(30,Data!H1:H5,0)", ""), ("=MATCH(35,Data!H1:H5)", ""), ("=MATCH(5,Data!H1:H5,1)", ""), ("=MATCH(35,Data!J1:J6,-1)", ""),
        ("=MATCH(60,Data!J1:J6,-1)", ""), ("=MATCH(\"b*\",Data!D1:D10,0)", ""), ("=MATCH(\"APPLE\",Data!D1:D10,0)", ""),
        ("=MATCH(\"?ig\",Data!D1:D10,0)", ""), ("=MATCH(1,Data!K1:M4,0)", "hand: #N/A | " + MATCH2D), ("=MATCH(\"name\",Data!K1:M1,0)", ""), ("=MATCH(5,Data!A1:A10,0)", ""),
        ("=MATCH(4,{1,2,2,3,4,4,5})", ""), ("=MATCH(2,{1,2,2,3},1)", ""),
        ("=XLOOKUP(102,Data!K2:K4,Data!L2:L4)", "hand: \"Bob\" | " + NO_XLOOKUP), ("=XLOOKUP(104,Data!K2:K4,Data!L2:L4)", "hand: #N/A | " + NO_XLOOKUP), ("=XLOOKUP(104,Data!K2:K4,Data!L2:L4,\"none\")", "hand: \"none\" | " + NO_XLOOKUP),
        ("=XLOOKUP(102.5,Data!K2:K4,Data!L2:L4,,-1)", "hand: \"Bob\" | " + NO_XLOOKUP), ("=XLOOKUP(102.5,Data!K2:K4,Data!L2:L4,,1)", "hand: \"Cy\" | " + NO_XLOOKUP), ("=XLOOKUP(\"b*\",Data!L2:L4,Data!M2:M4,,2)", "hand: 92 | " + NO_XLOOKUP),
        ("=XLOOKUP(\"b*\",Data!L2:L4,Data!M2:M4)", "hand: #N/A | " + NO_XLOOKUP), ("=XLOOKUP(5,Data!A1:A10,Data!B1:B10,,0,-1)", "hand: 4.4 | " + NO_XLOOKUP), ("=XLOOKUP(5,Data!A1:A10,Data!B1:B10)", "hand: 6.3 | " + NO_XLOOKUP),
        ("=XLOOKUP(30,Data!H1:H5,Data!I1:I5,,0,2)", "hand: \"thirty\" | " + NO_XLOOKUP), ("=XLOOKUP(35,Data!H1:H5,Data!I1:I5,,1,2)", "hand: \"forty\" | " + NO_XLOOKUP), ("=XLOOKUP(35,Data!J1:J6,Data!J1:J6,,-1,-2)", "hand: 30 | " + NO_XLOOKUP),
        ("=SUM(XLOOKUP(102,Data!K2:K4,Data!L2:M4))", "hand: 92 | " + NO_XLOOKUP), ("=XLOOKUP(\"score\",Data!K1:M1,Data!K4:M4)", "hand: 75 | " + NO_XLOOKUP), ("=XLOOKUP(1,Data!K2:K4,Data!L2:L3)", "hand: #VALUE! | " + NO_XLOOKUP),
        ("=XMATCH(30,Data!H1:H5)", "hand: 3 | " + NO_XLOOKUP), ("=XMATCH(35,Data!H1:H5,1)", "hand: 4 | " + NO_XLOOKUP), ("=XMATCH(35,Data!H1:H5,-1)", "hand: 3 | " + NO_XLOOKUP), ("=XMATCH(\"c*\",Data!D1:D10,2)", "hand: 3 | " + NO_XLOOKUP),
        ("=XMATCH(5,Data!A1:A10,0,-1)", "hand: 9 | " + NO_XLOOKUP), ("=XMATCH(99,Data!A1:A10)", "hand: #N/A | " + NO_XLOOKUP), ("=XMATCH(40,Data!H1:H5,0,2)", "hand: 4 | " + NO_XLOOKUP),
        ("=LOOKUP(35,Data!H1:H5,Data!I1:I5)", ""), ("=LOOKUP(5,Data!H1:H5,Data!I1:I5)", ""), ("=LOOKUP(50,Data!H1:I5)", ""),
        ("=LOOKUP(102,Data!K2:M4)", ""), ("=LOOKUP(\"Bob\",Data!L2:L4,Data!M2:M4)", ""),
        ("=LOOKUP(3,{1,2,3},{\"a\",\"b\",\"c\"})", ""), ("=LOOKUP(30,Data!H1:H5,Data!K1:M1)", ""),
        ("=ROWS(Data!A1:C5)", ""), ("=COLUMNS(Data!A1:C5)", ""), ("=ROWS({1,2;3,4;5,6})", ""), ("=COLUMNS(5)", ""), ("=ROWS(Data!A:A)", ""),
        ("=ROW(Data!B7)", ""), ("=ROW()", ""), ("=COLUMN(Data!D2)", ""), ("=COLUMN()", ""), ("=ROW(Data!C3:D9)", ""), ("=SUM(ROW(Data!A1:A4))", ""),
        ("=COLUMN(Data!C3:E3)", ""), ("=SUMPRODUCT(COLUMN(Data!A1:C1))", ""),
        ("=SUM(OFFSET(Data!A1,1,0,3,1))", ""), ("=OFFSET(Data!A1,2,1)", ""), ("=ROWS(OFFSET(Data!A1:B2,0,0,4))", ""),
        ("=COLUMNS(OFFSET(Data!A1:B2,0,0,,5))", ""), ("=OFFSET(Data!A1,-1,0)", "hand: #REF! | " + OFFSHEET), ("=SUM(OFFSET(Data!A1,0,0,0,1))", "hand: #REF! | " + OFFSHEET),
        ("=OFFSET(Data!A1:A3,1,1)", ""),
        ("=ROW(OFFSET(Data!A1,4,2))", ""),
        ("=INDIRECT(\"Data!A2\")", ""), ("=SUM(INDIRECT(\"Data!A1:A3\"))", ""), ("=INDIRECT(\"'Data'!B1\")", ""), ("=INDIRECT(\"Nowhere!A1\")", ""),
        ("=INDIRECT(\"not a ref\")", ""), ("=SUM(INDIRECT(\"Data!R1C1:R3C1\",FALSE))", ""), ("=ROW(INDIRECT(\"Data!A\"&5))", ""),
        ("=COUNTA(INDIRECT(\"Data!D:D\"))", ""),
        ("=ADDRESS(2,3)", ""), ("=ADDRESS(2,3,2)", ""), ("=ADDRESS(2,3,3)", ""), ("=ADDRESS(2,3,4)", ""), ("=ADDRESS(2,3,1,FALSE)", ""),
        ("=ADDRESS(2,3,4,FALSE)", ""), ("=ADDRESS(1,1,1,TRUE,\"Data\")", ""), ("=ADDRESS(1,1,1,TRUE,\"My Sheet\")", ""), ("=ADDRESS(0,1)", ""),
        ("=ADDRESS(1,16385)", ""), ("=ADDRESS(1,28)", ""), ("=ADDRESS(1,1,5)", "hand: #VALUE! | " + ABSNUM),
        ("=INDEX(TRANSPOSE(Data!H1:I5),2,3)", ""), ("=COLUMNS(TRANSPOSE(Data!A1:A10))", ""), ("=SUMPRODUCT(TRANSPOSE(Data!H1:H5)*{1,1,1,1,1})", ""),
        ("=INDEX(Data!K1:M4,3,2)", ""), ("=INDEX(Data!K1:M4,0,3)", ""),
        ("=SUM(INDEX(Data!K2:M4,0,3))", ""),
        ("=SUMPRODUCT(Data!A1:A10,Data!B1:B10)", ""),
    ],
    "Dates": [
        ("=DATE(2024,1,15)", ""), ("=DATE(2024,14,1)", ""), ("=DATE(2024,1,0)", ""), ("=DATE(2024,0,1)", ""), ("=DATE(2024,3,-1)", ""),
        ("=DATE(1900,2,29)", "hand: 60 | serial 60 is the 29 February 1900 the 1900 date system has always counted; LibreOffice gives 1 March (61)"),
        ("=DATE(1900,3,1)", ""), ("=DATE(1900,1,1)", "hand: 1 | " + EPOCH), ("=DATE(99,1,1)", ""), ("=DATE(10000,1,1)", "hand: #NUM! | " + DOMAIN), ("=DATE(-1,1,1)", "hand: #NUM! | " + DOMAIN),
        ("=DATE(2024.9,2.9,3.9)", ""), ("=DATE(9999,12,31)", ""),
        ("=TIME(12,30,0)", ""), ("=TIME(27,0,0)", ""), ("=TIME(0,-30,0)", "hand: #NUM! | " + DOMAIN), ("=TIME(1,90,30)", ""), ("=TIME(0,0,86400)", "hand: #NUM! | " + TIMERANGE),
        ("=YEAR(45306)", ""), ("=MONTH(45306)", ""), ("=DAY(45306)", ""), ("=YEAR(\"2024-03-05\")", ""), ("=MONTH(\"x\")", ""), ("=DAY(-1)", "hand: #NUM! | " + DOMAIN),
        ("=YEAR(Data!F3)", ""), ("=MONTH(Data!F3)", ""), ("=DAY(Data!F3)", ""), ("=DAY(0)", "hand: 0 | serial 0 is \"1900-01-00\" in the 1900 system; LibreOffice counts from 1899-12-30"),
        ("=MONTH(60)", "hand: 2 | serial 60 is 29 February 1900 in the 1900 system; LibreOffice counts from 1899-12-30"),
        ("=DAY(60)", "hand: 29 | as above"),
        ("=HOUR(0.75)", ""), ("=MINUTE(0.75)", ""), ("=SECOND(Data!X2)", ""), ("=HOUR(Data!X2)", ""), ("=MINUTE(\"10:45 PM\")", ""),
        ("=HOUR(45356.999999)", ""), ("=SECOND(0.5+1/86400/3)", ""), ("=HOUR(-0.5)", "hand: #NUM! | " + DOMAIN), ("=HOUR(1.25)", ""),
        ("=WEEKDAY(45306)", ""), ("=WEEKDAY(45306,2)", ""), ("=WEEKDAY(45306,3)", ""), ("=WEEKDAY(45306,11)", ""), ("=WEEKDAY(45306,16)", ""),
        ("=WEEKDAY(45306,17)", ""), ("=WEEKDAY(45306,4)", "hand: #NUM! | " + DOMAIN), ("=WEEKDAY(45312)", ""),
        ("=WEEKNUM(DATE(2024,1,1))", ""), ("=WEEKNUM(DATE(2024,3,9))", ""), ("=WEEKNUM(DATE(2024,3,9),2)", ""), ("=WEEKNUM(DATE(2024,12,31),21)", ""),
        ("=WEEKNUM(DATE(2023,1,1),2)", ""), ("=WEEKNUM(DATE(2024,3,9),14)", ""), ("=WEEKNUM(DATE(2024,3,9),3)", "hand: #NUM! | " + DOMAIN),
        ("=ISOWEEKNUM(DATE(2024,12,30))", ""), ("=ISOWEEKNUM(DATE(2021,1,3))", ""), ("=ISOWEEKNUM(DATE(2026,1,1))", ""),
        ("=DATEVALUE(\"2024-01-15\")", ""), ("=DATEVALUE(\"1/15/2024\")", ""), ("=DATEVALUE(\"15-Jan-2024\")", ""), ("=DATEVALUE(\"January 15, 2024\")", ""),
        ("=DATEVALUE(\"2024-01-15 10:30\")", ""), ("=DATEVALUE(\"2/30/2024\")", ""), ("=DATEVALUE(\"hello\")", ""), ("=DATEVALUE(45306)", ""),
        ("=DATEVALUE(\"Mar 2024\")", ""),
        ("=TIMEVALUE(\"10:30\")", ""), ("=TIMEVALUE(\"10:30 PM\")", ""), ("=TIMEVALUE(\"22:30:15\")", ""), ("=TIMEVALUE(\"2024-01-15 06:00\")", ""),
        ("=TIMEVALUE(\"12:00 AM\")", ""), ("=TIMEVALUE(\"25:00\")", ""), ("=TIMEVALUE(\"x\")", ""),
        ("=EDATE(DATE(2024,1,31),1)", ""), ("=EDATE(DATE(2024,3,31),-1)", ""), ("=EDATE(DATE(2024,1,15),12)", ""), ("=EDATE(DATE(2024,1,15),1.9)", ""),
        ("=EDATE(\"x\",1)", ""), ("=EOMONTH(DATE(2024,1,15),1)", ""), ("=EOMONTH(DATE(2024,1,15),0)", ""), ("=EOMONTH(DATE(2024,1,15),-2)", ""),
        ("=EOMONTH(DATE(2023,2,10),12)", ""),
        ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"Y\")", ""), ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"M\")", ""),
        ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"D\")", ""), ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"YM\")", ""),
        ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"MD\")", ""), ("=DATEDIF(DATE(2020,5,15),DATE(2024,3,10),\"YD\")", ""),
        ("=DATEDIF(DATE(2024,3,10),DATE(2020,5,15),\"Y\")", "hand: #NUM! | " + DOMAIN), ("=DATEDIF(DATE(2020,1,1),DATE(2024,1,1),\"Q\")", "hand: #NUM! | " + DOMAIN),
        ("=DATEDIF(DATE(2024,1,31),DATE(2024,3,1),\"MD\")", ""),
        ("=DATEDIF(DATE(2023,2,28),DATE(2024,2,29),\"y\")", ""),
        ("=DAYS(DATE(2024,3,1),DATE(2024,2,1))", ""), ("=DAYS(\"2024-03-01\",\"2024-02-01\")", ""), ("=DAYS(1,10)", ""),
        ("=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31))", ""), ("=NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,31),Data!U1:U2)", ""),
        ("=NETWORKDAYS(DATE(2024,1,31),DATE(2024,1,1))", ""), ("=NETWORKDAYS(DATE(2024,1,6),DATE(2024,1,7))", ""),
        ("=NETWORKDAYS(DATE(2024,1,1),DATE(2024,12,31),Data!U1:U2)", ""),
        ("=WORKDAY(DATE(2024,1,5),1)", ""), ("=WORKDAY(DATE(2024,1,5),-1)", ""), ("=WORKDAY(DATE(2023,12,29),1,Data!U1:U2)", ""),
        ("=WORKDAY(DATE(2024,1,1),100)", ""), ("=WORKDAY(DATE(2024,1,6),0)", ""), ("=WORKDAY(DATE(2024,1,1),-100,Data!U1:U2)", ""),
        ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31))", ""), ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),7)", ""),
        ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),11)", ""), ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"0010001\")", ""),
        ("=NETWORKDAYS.INTL(DATE(2024,1,31),DATE(2024,1,1),1,Data!U1:U2)", ""), ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),8)", "hand: #NUM! | " + ARGNUM),
        ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"x\")", ""), ("=NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,31),\"1111111\")", ""),
        ("=WORKDAY.INTL(DATE(2024,1,5),1)", ""), ("=WORKDAY.INTL(DATE(2024,1,5),1,7)", ""), ("=WORKDAY.INTL(DATE(2024,1,5),-3,\"0000111\")", ""),
        ("=WORKDAY.INTL(DATE(2024,1,1),100,11,Data!U1:U2)", ""), ("=WORKDAY.INTL(DATE(2024,1,1),30,17)", ""),
        ("=WORKDAY.INTL(DATE(2024,1,1),5,\"1111111\")", ""), ("=WORKDAY.INTL(DATE(2024,1,1),5,0)", "hand: #NUM! | " + ARGNUM),
        ("=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1))", ""), ("=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),1)", ""),
        ("=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),2)", ""), ("=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),3)", ""),
        ("=YEARFRAC(DATE(2024,1,31),DATE(2024,3,31),4)", ""), ("=YEARFRAC(DATE(2023,6,15),DATE(2026,2,1),1)", ""),
        ("=YEARFRAC(DATE(2024,1,31),DATE(2024,2,29),0)", ""), ("=YEARFRAC(DATE(2024,2,29),DATE(2025,2,28),1)", ""),
        ("=YEARFRAC(DATE(2024,7,1),DATE(2024,1,1))", ""), ("=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),5)", "hand: #NUM! | " + DOMAIN),
        ("=YEARFRAC(DATE(2023,1,31),DATE(2023,2,28),0)", ""), ("=YEARFRAC(DATE(2022,12,31),DATE(2023,3,31),0)", ""),
        ("=TODAY()=INT(NOW())", ""), ("=NOW()-TODAY()<1", ""), ("=YEAR(TODAY())>=2024", ""),
        ("=DAYS360(DATE(2024,1,30),DATE(2024,2,1))", ""), ("=DAYS360(DATE(2024,1,1),DATE(2024,12,31))", ""),
        ("=DAYS360(DATE(2024,1,1),DATE(2024,12,31),TRUE)", ""), ("=DAYS360(DATE(2024,1,31),DATE(2024,3,31))", ""),
        ("=DAYS360(DATE(2024,1,15),DATE(2024,3,31))", ""), ("=DAYS360(DATE(2024,2,29),DATE(2024,3,31))", ""),
        ("=DAYS360(DATE(2023,2,28),DATE(2023,3,31))", ""), ("=DAYS360(DATE(2024,2,28),DATE(2024,3,31))", ""),
        ("=DAYS360(DATE(2024,1,30),DATE(2024,2,29))", ""), ("=DAYS360(DATE(2024,12,31),DATE(2024,1,1))", ""),
        ("=DAYS360(DATE(2024,3,31),DATE(2024,2,28),TRUE)", ""), ("=DAYS360(\"2024-01-15\",\"2024-06-15\")", ""), ("=DAYS360(-1,10)", "hand: #NUM! | " + DATEFIRST),
        ("=DAYS360(DATE(2024,1,31),DATE(2024,12,31),FALSE)", ""),
    ],
    "Finance": [
        ("=PMT(0.08/12,10,10000)", ""), ("=PMT(0.08/12,10,10000,0,1)", ""), ("=PMT(0,10,1000)", ""), ("=PMT(0.06/12,18*12,0,50000)", ""),
        ("=PMT(0.05,0,1000)", ""), ("=PMT(\"x\",10,1000)", ""),
        ("=PV(0.08/12,12*20,500)", ""), ("=PV(0.08/12,12*20,500,0,1)", ""), ("=PV(0,10,100)", ""), ("=PV(0.05,10,0,1000)", ""),
        ("=FV(0.06/12,10,-200,-500,1)", ""), ("=FV(0.12/12,12,-1000)", ""), ("=FV(0,10,-100,-50)", ""), ("=FV(0.11/12,35,-2000,,1)", ""),
        ("=NPER(0.12/12,-100,-1000,10000,1)", ""), ("=NPER(0.12/12,-100,-1000,10000)", ""), ("=NPER(0.12/12,-100,-1000)", ""),
        ("=NPER(0,-100,1000)", ""), ("=NPER(0.1,100,1000)", ""),
        ("=RATE(4*12,-200,8000)", "tol: 1e-9"), ("=RATE(4*12,-200,8000)*12", "tol: 1e-9"), ("=RATE(10,-100,1000)", "hand: 0 | " + RATEZERO),
        ("=RATE(10,-100,500,0,1,0.2)", "tol: 1e-9"), ("=RATE(10,100,1000)", "hand: #NUM! | " + NOCONVERGE),
        ("=NPV(0.1,-10000,3000,4200,6800)", ""), ("=NPV(0.08,Data!N2:N6)+Data!N1", ""), ("=NPV(-1,100)", ""), ("=NPV(0.1,Data!C1:C10)", "hand: 24.37799206462549 | " + NPVREF),
        ("=IRR(Data!N1:N6)", "tol: 1e-9"), ("=IRR(Data!N1:N4)", "tol: 1e-9"), ("=IRR(Data!N1:N3,-0.1)", "tol: 1e-9"), ("=IRR(Data!A1:A3)", "hand: #NUM! | " + NOCONVERGE),
        ("=IRR({-100,110})", "tol: 1e-9"),
        ("=IPMT(0.1/12,1,3*12,8000)", ""), ("=IPMT(0.1,3,3,8000)", ""), ("=IPMT(0.1/12,5,36,8000,0,1)", ""), ("=IPMT(0.1/12,1,36,8000,0,1)", ""),
        ("=IPMT(0.05,2,10,1000,200)", ""), ("=IPMT(0,3,10,1000)", ""), ("=IPMT(0.1,0,3,8000)", "hand: #NUM! | " + DOMAIN), ("=IPMT(0.1,4,3,8000)", "hand: #NUM! | " + DOMAIN),
        ("=PPMT(0.1/12,1,2*12,2000)", ""), ("=PPMT(0.08,10,10,200000)", ""), ("=PPMT(0.08,10,10,200000,0,1)", ""), ("=PPMT(0,2,10,1000)", ""),
        ("=PPMT(0.08,11,10,200000)", "hand: #NUM! | " + DOMAIN),
        ("=CUMIPMT(0.09/12,30*12,125000,13,24,0)", ""), ("=CUMIPMT(0.09/12,30*12,125000,1,1,0)", ""), ("=CUMIPMT(0.09/12,30*12,125000,1,12,1)", ""),
        ("=CUMIPMT(0,30,1000,1,2,0)", "hand: #NUM! | " + DOMAIN), ("=CUMIPMT(0.01,30,1000,3,2,0)", "hand: #NUM! | " + DOMAIN), ("=CUMIPMT(0.01,30,1000,1,31,0)", "hand: #NUM! | " + DOMAIN), ("=CUMIPMT(0.01,30,1000,1,2,2)", "hand: #NUM! | " + DOMAIN),
        ("=CUMIPMT(0.01,30.9,1000,1.5,2.9,0)", "hand: -19.71251886784153 | " + TRUNCPER),
        ("=CUMPRINC(0.09/12,30*12,125000,13,24,0)", ""), ("=CUMPRINC(0.09/12,30*12,125000,1,1,0)", ""), ("=CUMPRINC(0.09/12,30*12,125000,1,360,1)", ""),
        ("=CUMPRINC(0.01,30,-1000,1,2,0)", "hand: #NUM! | " + DOMAIN),
        ("=SLN(30000,7500,10)", ""), ("=SLN(30000,7500,0)", ""), ("=SLN(\"x\",1,2)", ""),
        ("=EFFECT(0.0525,4)", ""), ("=EFFECT(0.0525,4.9)", ""), ("=EFFECT(0,4)", "hand: #NUM! | " + DOMAIN), ("=EFFECT(0.05,0.5)", "hand: #NUM! | " + DOMAIN),
        ("=NOMINAL(0.053543,4)", ""), ("=NOMINAL(0.05,1)", ""), ("=NOMINAL(-0.05,4)", "hand: #NUM! | " + DOMAIN),
        ("=MIRR(Data!N1:N6,0.1,0.12)", ""), ("=MIRR({-120000,39000,30000,21000,37000,46000},0.1,0.12)", ""),
        ("=MIRR({-120000,39000,30000,21000},0.1,0.12)", ""), ("=MIRR(Data!A1:A3,0.1,0.1)", "hand: #DIV/0! | " + NOPAYMENT), ("=MIRR(Data!C1:C10,0.1,0.1)", "hand: 0.8579197779288599 | " + REFSKIP),
        ("=XNPV(0.09,{-10000,2750,4250,3250,2750},{39448,39508,39751,39859,39904})", ""), ("=XNPV(0.08,Data!N1:N6,Data!F1:F6)", ""),
        ("=XNPV(0.08,Data!N1:N6,Data!F1:F5)", "hand: #NUM! | " + XDATES), ("=XNPV(0.08,Data!N1:N3,{45300,45200,45400})", "hand: #NUM! | " + XDATES), ("=XNPV(0.08,Data!N1:N2,Data!D1:D2)", "hand: #VALUE! | " + XDATETEXT),
        ("=XIRR({-10000,2750,4250,3250,2750},{39448,39508,39751,39859,39904})", "tol: 1e-9"), ("=XIRR(Data!N1:N6,Data!F1:F6)", "tol: 1e-9"),
        ("=XIRR(Data!N1:N6,Data!F1:F6,-0.5)", "tol: 1e-9"), ("=XIRR(Data!A1:A3,Data!F1:F3)", "hand: #NUM! | " + DOMAIN), ("=XIRR(Data!N1:N3,Data!F1:F2)", "hand: #NUM! | " + XDATES),
    ],
}

ERRORS = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}


def parse_note(note):
    """(hand value or None, reason, tolerance or None) of a case's note."""
    hand, reason, tolerance = None, "", None
    for part in [p.strip() for p in note.split(";;") if p.strip()]:
        if part.startswith("hand:"):
            value, _, reason = part[5:].partition("|")
            hand, reason = literal(value.strip()), reason.strip()
        elif part.startswith("tol:"):
            tolerance = float(part[4:])
    return hand, reason, tolerance


def literal(text):
    if text in ("TRUE", "FALSE"):
        return text == "TRUE"
    if text in ERRORS:
        return text
    if text.startswith('"'):
        return ("text", text[1:-1])
    return float(text)


def write_data(wb):
    ws = wb.create_sheet("Data")
    for column, values in DATA.items():
        for row, value in enumerate(values, start=1):
            if value is None:
                continue
            cell = ws[f"{column}{row}"]
            if isinstance(value, tuple):  # text that would read as a formula
                cell.value = value[1]
                cell.data_type = "s"
                continue
            cell.value = value
            if isinstance(value, datetime.datetime):
                cell.number_format = "yyyy-mm-dd"
            elif isinstance(value, datetime.time):
                cell.number_format = "hh:mm:ss"


def build_input(path):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    write_data(wb)
    for sheet, cases in CASES.items():
        ws = wb.create_sheet(sheet)
        # The same rows as in the final file (a header first), for formulas that depend on their row.
        ws.append(["formula"])
        for row, (formula, _) in enumerate(cases, start=2):
            ws.cell(row=row, column=1, value=libreoffice_formula(formula))
    wb.save(path)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "function-cases.xlsx")
        build_input(source)
        computed = openpyxl.load_workbook(recalculate(source, tmp), data_only=True)
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    write_data(wb)
    differences = 0
    for sheet, cases in CASES.items():
        ws = wb.create_sheet(sheet)
        ws.append(["formula", "expected", "tolerance", "source"])
        for row, (formula, note) in enumerate(cases, start=1):
            hand, reason, tolerance = parse_note(note)
            office = cached(computed[sheet].cell(row=row + 1, column=1))
            expected = hand if hand is not None else office
            source = f"by hand: {reason} (LibreOffice: {show(office)})" if hand is not None else "LibreOffice"
            differences += hand is not None
            ws.cell(row=row + 1, column=1, value=file_formula(formula))
            if isinstance(expected, tuple):
                ws.cell(row=row + 1, column=2).value = expected[1]
                ws.cell(row=row + 1, column=2).data_type = "s"
            else:
                ws.cell(row=row + 1, column=2, value=expected)
            if tolerance:
                ws.cell(row=row + 1, column=3, value=tolerance)
            ws.cell(row=row + 1, column=4, value=source)
    wb.save(OUT)
    total = sum(len(c) for c in CASES.values())
    print(f"{total} cases, {differences} by hand, written to {os.path.relpath(OUT)}")


def show(v):
    return v[1] if isinstance(v, tuple) else v


if __name__ == "__main__":
    sys.exit(main())
