#!/usr/bin/python3
"""A held-out check of everyday formulas: a study workbook as a teacher or researcher keeps it, with
per-participant formulas filled down and a summary sheet, written by openpyxl without cached values.
compare_heldout.py recalculates it with LibreOffice and with vello-batch and lists every difference.

    tests/formula_functions/heldout/make_heldout.py OUT.xlsx
"""
import datetime
import sys

import openpyxl

PEOPLE = [
    # id, name, gender, birth date, group, pre, post, follow-up, rating, answer, session date, minutes, income
    (1, "  anna SMITH ", "F", (1990, 4, 12), "Control", 54, 61, 63, 5, "Yes", (2024, 3, 4), 42.5, 32000),
    (2, "Ben Jones", "M", (1985, 11, 30), "Treatment", 48, 70, 72, 6, "yes", (2024, 3, 4), 38, 45500),
    (3, "carla díaz", "F", (2001, 1, 5), "Treatment", 62, 75, None, 7, "No", (2024, 3, 5), 51.25, 21000),
    (4, "David O'Neil", "M", (1978, 6, 21), "Control", 71, 69, 70, 3, "No", (2024, 3, 5), 29, 88000),
    (5, "Eve  Adams", "F", (1995, 9, 2), "Treatment", 55, 68, 66, 6, "Yes", (2024, 3, 6), 47, 39000),
    (6, "frank miller", "M", (1999, 12, 31), "Control", 60, 58, 59, 2, "No", (2024, 3, 6), 33.75, 27500),
    (7, "Grace Lee", "F", (1988, 2, 29), "Treatment", 67, 83, 80, 7, "Yes", (2024, 3, 7), 55, 61000),
    (8, "Hugo Brown", "M", (1970, 7, 15), "Control", 45, 49, "n/a", 4, "yes", (2024, 3, 7), 40, 120000),
    (9, "Ida Novak", "F", (2003, 5, 18), "Treatment", 58, 77, 79, 5, "YES", (2024, 3, 8), 36.5, 15000),
    (10, "Jon Park", "M", (1992, 10, 9), "Control", 63, 66, 65, 4, "No", (2024, 3, 8), 44, 52000),
    (11, "kim ng", "F", (1983, 3, 3), "Treatment", 52, 71, 74, 6, "Yes", (2024, 3, 11), 49, 47000),
    (12, "Liam Wood", "M", (1997, 8, 27), "Control", 69, 72, 70, 5, "No", (2024, 3, 11), 31, 36500),
    (13, "Mia Rossi", "F", (1975, 1, 14), "Treatment", 50, 64, 69, 6, "yes", (2024, 3, 12), 58.5, 73000),
    (14, "Noah Kim", "M", (2000, 4, 1), "Control", 57, 55, None, 3, "No", (2024, 3, 12), 27, 19500),
    (15, "Olga Petrova", "F", (1968, 11, 11), "Treatment", 74, 88, 86, 7, "Yes", (2024, 3, 13), 62, 95000),
    (16, "Paul Green", "M", (1994, 6, 6), "Control", 66, 67, 68, 4, "No", (2024, 3, 13), 35, 41000),
    (17, "Quinn Hall", "F", (1989, 9, 23), "Treatment", 59, 74, 73, 5, "Yes", (2024, 3, 14), 46, 58000),
    (18, "Ravi Shah", "M", (1981, 12, 2), "Control", 72, 70, 71, 3, "no", (2024, 3, 14), 39.5, 67000),
    (19, "Sara Cohen", "F", (1996, 7, 7), "Treatment", 61, 80, 81, 6, "Yes", (2024, 3, 15), 53, 44000),
    (20, "Tom Fox", "M", (1972, 2, 28), "Control", 64, 63, 62, 2, "No", (2024, 3, 15), 30, 99000),
]

HEADERS = ["ID", "Name", "Gender", "Birth date", "Group", "Pre", "Post", "Follow-up", "Rating", "Answer",
           "Session", "Minutes", "Income"]

# Formulas filled down beside the data, one per column from N on; row 2 is shown, later rows shift.
ROW_FORMULAS = [
    ("Clean name", '=PROPER(TRIM(B{r}))'),
    ("Initials", '=LEFT(TRIM(B{r}),1)&MID(TRIM(B{r}),FIND(" ",TRIM(B{r}))+1,1)'),
    ("Age", '=DATEDIF(D{r},K{r},"Y")'),
    ("Age (years)", '=ROUND(YEARFRAC(D{r},K{r},1),2)'),
    ("Birth year", '=YEAR(D{r})'),
    ("Age group", '=IF(P{r}<30,"under 30",IF(P{r}<50,"30-49","50+"))'),
    ("Gain", '=G{r}-F{r}'),
    ("Gain %", '=ROUND((G{r}-F{r})/F{r}*100,1)'),
    ("Mean score", '=AVERAGE(F{r}:H{r})'),
    ("Scores given", '=COUNT(F{r}:H{r})'),
    ("Improved", '=IF(G{r}>F{r},"yes","no")'),
    ("Said yes", '=IF(LOWER(TRIM(J{r}))="yes",1,0)'),
    ("Z post", '=ROUND(STANDARDIZE(G{r},AVERAGE($G$2:$G$21),STDEV($G$2:$G$21)),4)'),
    ("Rank post", '=RANK(G{r},$G$2:$G$21)'),
    ("Percentile", '=ROUND(PERCENTRANK($G$2:$G$21,G{r}),3)'),
    ("Group code", '=VLOOKUP(E{r},$AZ$2:$BA$3,2,FALSE)'),
    ("Weekday", '=TEXT(K{r},"dddd")'),
    ("Week", '=WEEKNUM(K{r})'),
    ("Hours", '=ROUND(L{r}/60,2)'),
    ("Duration", '=TEXT(L{r}/1440,"h:mm")'),
    ("Income band", '=LOOKUP(M{r},$BC$2:$BC$5,$BD$2:$BD$5)'),
    ("Income k", '=TEXT(M{r}/1000,"0.0")&"k"'),
    ("Follow-up ok", '=IF(ISNUMBER(H{r}),"ok",IF(ISBLANK(H{r}),"missing","bad entry"))'),
    ("Follow-up or post", '=IFERROR(H{r}*1,G{r})'),
    ("Label", '=A{r}&": "&TRIM(B{r})&" ("&C{r}&")"'),
]

SUMMARY = [
    # counts and sums
    '=COUNT(Data!F2:F21)', '=COUNTA(Data!B2:B21)', '=COUNTBLANK(Data!H2:H21)', '=COUNT(Data!H2:H21)',
    '=COUNTIF(Data!E2:E21,"Treatment")', '=COUNTIF(Data!C2:C21,"f")', '=COUNTIF(Data!G2:G21,">=70")',
    '=COUNTIF(Data!J2:J21,"yes")', '=COUNTIF(Data!B2:B21,"*a*")', '=COUNTIF(Data!I2:I21,"<>4")',
    '=COUNTIFS(Data!E2:E21,"Control",Data!C2:C21,"M")', '=COUNTIFS(Data!G2:G21,">60",Data!G2:G21,"<=75")',
    '=COUNTIFS(Data!K2:K21,">="&DATE(2024,3,11),Data!E2:E21,"Treatment")',
    '=SUM(Data!M2:M21)', '=SUMIF(Data!E2:E21,"Control",Data!M2:M21)', '=SUMIFS(Data!L2:L21,Data!C2:C21,"F",Data!I2:I21,">5")',
    '=SUMPRODUCT((Data!E2:E21="Treatment")*(Data!G2:G21-Data!F2:F21))', '=SUMPRODUCT(--(Data!G2:G21>Data!F2:F21))',
    '=SUMPRODUCT(Data!F2:F21,Data!G2:G21)/SUM(Data!F2:F21)', '=SUMPRODUCT((Data!C2:C21="F")*1,Data!M2:M21)',
    '=SUMSQ(Data!I2:I21)', '=PRODUCT(1.05,1.03,0.98)',
    # averages and spread
    '=AVERAGE(Data!F2:F21)', '=AVERAGE(Data!H2:H21)', '=AVERAGEIF(Data!E2:E21,"Treatment",Data!G2:G21)',
    '=AVERAGEIFS(Data!G2:G21,Data!E2:E21,"Control",Data!C2:C21,"F")', '=MEDIAN(Data!M2:M21)', '=MODE(Data!I2:I21)',
    '=MODE.SNGL(Data!G2:G21)', '=STDEV(Data!G2:G21)', '=STDEV.P(Data!G2:G21)', '=VAR(Data!F2:F21)', '=VAR.P(Data!F2:F21)',
    '=MAX(Data!G2:G21)-MIN(Data!G2:G21)', '=MAXIFS(Data!M2:M21,Data!E2:E21,"Control")', '=MINIFS(Data!F2:F21,Data!C2:C21,"M")',
    '=LARGE(Data!M2:M21,2)', '=SMALL(Data!L2:L21,3)', '=PERCENTILE(Data!G2:G21,0.9)', '=PERCENTILE.EXC(Data!G2:G21,0.25)',
    '=QUARTILE(Data!M2:M21,1)', '=QUARTILE.INC(Data!M2:M21,3)', '=QUARTILE(Data!M2:M21,3)-QUARTILE(Data!M2:M21,1)',
    '=TRIMMEAN(Data!M2:M21,0.1)', '=GEOMEAN(Data!F2:F21)', '=HARMEAN(Data!L2:L21)', '=AVEDEV(Data!I2:I21)', '=DEVSQ(Data!G2:G21)',
    '=SKEW(Data!M2:M21)', '=KURT(Data!M2:M21)', '=STDEV(Data!G2:G21)/SQRT(COUNT(Data!G2:G21))',
    '=AVERAGE(Data!G2:G21)-CONFIDENCE(0.05,STDEV(Data!G2:G21),COUNT(Data!G2:G21))',
    '=CONFIDENCE.T(0.05,STDEV(Data!G2:G21),COUNT(Data!G2:G21))', '=AVERAGEA(Data!H2:H21)', '=MAXA(Data!J2:J21)',
    # relations and tests
    '=CORREL(Data!F2:F21,Data!G2:G21)', '=PEARSON(Data!G2:G21,Data!I2:I21)', '=RSQ(Data!G2:G21,Data!F2:F21)',
    '=SLOPE(Data!G2:G21,Data!F2:F21)', '=INTERCEPT(Data!G2:G21,Data!F2:F21)', '=STEYX(Data!G2:G21,Data!F2:F21)',
    '=FORECAST(65,Data!G2:G21,Data!F2:F21)', '=COVAR(Data!F2:F21,Data!G2:G21)', '=COVARIANCE.S(Data!F2:F21,Data!G2:G21)',
    '=TTEST(Data!F2:F21,Data!G2:G21,2,1)', '=T.TEST(Data!F2:F11,Data!F12:F21,2,2)', '=TTEST(Data!G2:G11,Data!G12:G21,2,3)',
    '=FTEST(Data!G2:G11,Data!G12:G21)', '=CHITEST(Summary!H2:I3,Summary!H6:I7)', '=ZTEST(Data!G2:G21,65)',
    '=T.INV.2T(0.05,19)', '=TINV(0.01,19)', '=T.DIST.2T(2.1,19)', '=TDIST(2.1,19,1)', '=T.DIST(1.5,19,TRUE)',
    '=NORM.S.INV(0.975)', '=NORMSDIST(1.96)', '=NORM.DIST(70,65,8,TRUE)', '=NORMINV(0.9,65,8)', '=1-NORM.S.DIST(2,TRUE)',
    '=CHISQ.INV.RT(0.05,1)', '=CHIDIST(5.2,2)', '=F.DIST.RT(3.1,2,17)', '=FINV(0.05,2,17)', '=BINOM.DIST(12,20,0.5,TRUE)',
    '=BINOMDIST(15,20,0.6,FALSE)', '=POISSON.DIST(3,2.5,FALSE)', '=EXPON.DIST(1,0.5,TRUE)', '=FISHER(CORREL(Data!F2:F21,Data!G2:G21))',
    '=FISHERINV(0.5)', '=STANDARDIZE(80,AVERAGE(Data!G2:G21),STDEV(Data!G2:G21))', '=GAMMALN(10)', '=LOGNORM.DIST(2,0.5,0.3,TRUE)',
    # lookups
    '=VLOOKUP(7,Data!A2:M21,2,FALSE)', '=VLOOKUP(12,Data!A2:M21,13,FALSE)', '=INDEX(Data!B2:B21,MATCH(MAX(Data!G2:G21),Data!G2:G21,0))',
    '=INDEX(Data!A2:M21,5,7)', '=MATCH("Grace Lee",Data!B2:B21,0)', '=MATCH(60,Data!BC2:BC5,1)', '=HLOOKUP("Post",Data!A1:M21,4,FALSE)',
    '=IFERROR(VLOOKUP(99,Data!A2:M21,2,FALSE),"not found")', '=IFNA(MATCH("Zoe",Data!B2:B21,0),0)', '=XLOOKUP(5,Data!A2:A21,Data!M2:M21)',
    '=INDEX(Data!E2:E21,MATCH(MIN(Data!F2:F21),Data!F2:F21,0))', '=LOOKUP(2,1/(Data!C2:C21="F"),Data!B2:B21)',
    '=CHOOSE(2,"low","medium","high")', '=OFFSET(Data!A1,3,1)', '=SUM(OFFSET(Data!F1,1,0,5,1))', '=INDIRECT("Data!G"&5)',
    '=ROWS(Data!A2:A21)', '=COLUMNS(Data!A1:M1)', '=ROW(Data!B10)', '=COLUMN(Data!G1)', '=ADDRESS(5,7)', '=ADDRESS(2,3,4,TRUE,"Data")',
    '=COUNTA(Data!A:A)-1', '=SUM(Data!F:F)', '=MAX(INDEX(Data!F2:H21,0,2))',
    # text
    '=UPPER(Data!B3)', '=LOWER(Data!B4)', '=PROPER(Data!B3)', '=TRIM(Data!B2)', '=LEN(Data!B2)', '=LEN(TRIM(Data!B2))',
    '=LEFT(Data!B5,3)', '=RIGHT(Data!B5,5)', '=MID(Data!B7,3,4)', '=FIND(" ",Data!B3)', '=SEARCH("lee",Data!B8)',
    '=SUBSTITUTE(Data!B5,"  "," ")', '=REPLACE(Data!B4,1,5,"Dave")', '=CONCATENATE(Data!B3," - ",Data!E3)', '=CONCAT(Data!C2:C6)',
    '=TEXTJOIN(", ",TRUE,Data!C2:C6)', '=REPT("*",Data!I2)', '=EXACT(Data!J2,"Yes")', '=EXACT(Data!J3,"Yes")', '=VALUE("12.5")',
    '=TEXT(1234.567,"#,##0.00")', '=TEXT(0.4567,"0.0%")', '=TEXT(Data!K2,"dd/mm/yyyy")', '=TEXT(Data!K2,"mmm d, yyyy")',
    '=TEXT(Data!D2,"yyyy")', '=FIXED(1234.567,1)', '=DOLLAR(1234.5)', '=CHAR(65)&CHAR(66)', '=CODE("Z")', '=CLEAN("a"&CHAR(7)&"b")',
    '=T(Data!B2)', '=N(Data!F2)', '=ISTEXT(Data!H9)', '=ISNUMBER(Data!H9)', '=ISBLANK(Data!H4)', '=ISERROR(1/0)', '=ISNA(NA())',
    '=ISEVEN(Data!I2)', '=ISODD(Data!A5)', '=TYPE(Data!B2)', '=NUMBERVALUE("1,234.5")', '=LEFT(Data!B8,FIND(" ",Data!B8)-1)',
    '=UPPER(LEFT(TRIM(Data!B2),1))&LOWER(MID(TRIM(Data!B2),2,100))', '=SUBSTITUTE(Data!B5," ","")', '=LEN(Data!B5)-LEN(SUBSTITUTE(Data!B5," ",""))',
    # dates and times
    '=DATE(2024,12,25)-DATE(2024,3,4)', '=YEAR(Data!D5)', '=MONTH(Data!D8)', '=DAY(Data!D8)', '=WEEKDAY(Data!K2)', '=WEEKDAY(Data!K2,2)',
    '=EDATE(Data!K2,6)', '=EOMONTH(Data!K2,0)', '=EOMONTH(Data!K2,-1)+1', '=DATEDIF(Data!D2,DATE(2024,12,31),"M")',
    '=DATEDIF(Data!D4,Data!K4,"YD")', '=NETWORKDAYS(Data!K2,Data!K21)', '=NETWORKDAYS(DATE(2024,3,1),DATE(2024,3,31),Summary!K2:K3)',
    '=WORKDAY(Data!K2,10)', '=DAYS(Data!K21,Data!K2)', '=YEARFRAC(Data!D2,Data!K2)', '=DATEVALUE("2024-03-15")', '=TIMEVALUE("14:30")',
    '=TIME(9,45,0)', '=HOUR(TIME(9,45,0))', '=MINUTE(0.6)', '=SECOND(TIME(1,2,3))', '=ISOWEEKNUM(Data!K2)', '=DATE(YEAR(Data!K2),MONTH(Data!K2)+1,1)',
    '=TEXT(Data!K5-Data!K2,"0")&" days"', '=MAX(Data!K2:K21)-MIN(Data!K2:K21)', '=COUNTIFS(Data!D2:D21,"<"&DATE(1990,1,1))',
    '=SUMPRODUCT(--(YEAR(Data!D2:D21)<1990))', '=AVERAGE(Data!K2:K21)',
    # math
    '=ROUND(AVERAGE(Data!G2:G21),1)', '=ROUNDUP(Data!L2,0)', '=ROUNDDOWN(Data!L3,-1)', '=INT(-3.7)', '=TRUNC(-3.7)', '=MOD(Data!A7,3)',
    '=MOD(-7,3)', '=ABS(Data!F5-Data!G5)', '=SQRT(Data!M2)', '=POWER(1.05,10)', '=EXP(1)', '=LN(Data!M3)', '=LOG10(Data!M4)',
    '=LOG(Data!M5,2)', '=PI()*2^2', '=CEILING(Data!L3,5)', '=FLOOR(Data!L3,5)', '=MROUND(Data!L4,0.25)', '=EVEN(Data!L2)',
    '=ODD(Data!L2)', '=SIGN(Data!F5-Data!G5)', '=QUOTIENT(Data!L3,7)', '=FACT(5)', '=COMBIN(20,3)', '=PERMUT(10,2)', '=GCD(48,36)',
    '=LCM(4,6,10)', '=SUBTOTAL(9,Data!M2:M21)', '=SUBTOTAL(1,Data!F2:F21)', '=SUBTOTAL(2,Data!H2:H21)', '=AGGREGATE(4,6,Data!H2:H21)',
    '=SIN(PI()/6)', '=COS(0)', '=DEGREES(ATAN2(1,1))', '=RADIANS(90)', '=SUMX2MY2(Data!F2:F21,Data!G2:G21)', '=SUMXMY2(Data!F2:F21,Data!G2:G21)',
    '=IF(AND(Data!F2>50,Data!G2>50),"both","not both")', '=IF(OR(Data!C2="F",Data!I2>6),1,0)', '=NOT(ISBLANK(Data!H4))',
    '=IFS(Data!I2>=6,"high",Data!I2>=4,"mid",TRUE,"low")', '=SWITCH(Data!E2,"Control","C","Treatment","T","?")', '=XOR(Data!F2>50,Data!G2>70)',
    # money
    '=PMT(0.05/12,60,-20000)', '=PV(0.04,10,-1000)', '=FV(0.03/12,120,-100)', '=NPER(0.06/12,-300,15000)', '=RATE(36,-500,15000)',
    '=NPV(0.07,Summary!M2:M6)', '=IRR(Summary!M1:M6)', '=ROUND(PMT(0.045/12,360,-250000),2)',
]

# A second set, of formulas users write that the first lacks: conditional SUMPRODUCT, nested IF and
# IFS, INDEX/MATCH in two directions and on several conditions, date arithmetic, TEXT with formats,
# and statistics over ranges holding blanks and text (H, the follow-up, has two blanks and "n/a").
MORE = [
    # SUMPRODUCT with conditions
    '=SUMPRODUCT((Data!E2:E21="Control")*(Data!C2:C21="F"))', '=SUMPRODUCT((Data!E2:E21="Treatment")*(Data!G2:G21>70)*Data!M2:M21)',
    '=SUMPRODUCT(((Data!I2:I21>=6)+(Data!C2:C21="M")>0)*1)', '=SUMPRODUCT((Data!K2:K21>=DATE(2024,3,11))*(Data!K2:K21<=DATE(2024,3,13))*Data!L2:L21)',
    '=SUMPRODUCT((MONTH(Data!D2:D21)>6)*1)', '=SUMPRODUCT((LEFT(Data!B2:B21,1)="G")+(LEFT(Data!B2:B21,1)="g"))',
    '=SUMPRODUCT(--ISNUMBER(Data!H2:H21))', '=SUMPRODUCT(--(Data!H2:H21<>""))', '=SUMPRODUCT(--ISNUMBER(SEARCH("an",Data!B2:B21)))',
    '=SUMPRODUCT((Data!E2:E21="Control")*Data!G2:G21)/SUMPRODUCT(--(Data!E2:E21="Control"))',
    '=SUMPRODUCT(Data!F2:F21*(Data!J2:J21="yes"))', '=SUMPRODUCT(LEN(Data!B2:B21))', '=SUMPRODUCT(--(Data!G2:G21>AVERAGE(Data!G2:G21)))',
    '=SUMPRODUCT((Data!E2:E21="Treatment")*(Data!G2:G21-Data!F2:F21))/COUNTIF(Data!E2:E21,"Treatment")',
    # nested IF and IFS
    '=IF(Data!G5>=80,"A",IF(Data!G5>=70,"B",IF(Data!G5>=60,"C",IF(Data!G5>=50,"D","F"))))',
    '=IF(AND(Data!C7="F",OR(Data!I7>6,Data!G7>80)),"top woman",IF(Data!C7="F","woman","man"))',
    '=IF(ISNUMBER(Data!H9),Data!H9-Data!G9,IF(Data!H9="","no follow-up","check: "&Data!H9))',
    '=IF(Data!H4="",Data!G4,Data!H4)', '=IF(Data!M2>50000,IF(Data!E2="Control","rich control","rich treated"),"")',
    '=IFS(Data!M6<20000,"low",Data!M6<50000,"mid",Data!M6<100000,"high")', '=IFS(Data!M9>1000000,"x",Data!M9>999999,"y")',
    '=IFERROR(IF(Data!H9>Data!G9,"up","down"),"none")', '=IF(COUNTIF(Data!J2:J21,"yes")>10,"majority yes","majority no")',
    '=IF(Data!F3>Data!G3,"worse",IF(Data!F3=Data!G3,"same","better"))', '=IF("",1,2)', '=IF(Data!H4,1,2)',
    # INDEX and MATCH
    '=INDEX(Data!A1:M21,MATCH(13,Data!A1:A21,0),MATCH("Income",Data!A1:M1,0))',
    '=INDEX(Data!B2:B21,MATCH(1,INDEX((Data!E2:E21="Control")*(Data!C2:C21="F"),0),0))',
    '=INDEX(Data!B2:B21,MATCH(1,INDEX((Data!E2:E21="Treatment")*(Data!G2:G21>80),0),0))',
    '=INDEX(Data!B2:B21,MATCH(LARGE(Data!M2:M21,3),Data!M2:M21,0))', '=INDEX(Data!BD2:BD5,MATCH(45000,Data!BC2:BC5,1))',
    '=MATCH("carla*",Data!B2:B21,0)', '=MATCH("?en*",Data!B2:B21,0)', '=INDEX(Data!F2:H21,3,0)', '=SUM(INDEX(Data!F2:H21,0,3))',
    '=INDEX(Data!A2:A21,COUNTA(Data!A2:A21))', '=MATCH(MAX(Data!L2:L21),Data!L2:L21,0)', '=INDEX((Data!F2:F21,Data!G2:G21),4,1,2)',
    '=IFERROR(INDEX(Data!B2:B21,MATCH("zoe",Data!B2:B21,0)),"absent")', '=VLOOKUP(MAX(Data!A2:A21),Data!A2:C21,3,FALSE)',
    '=INDEX(Data!G2:G21,MATCH(Data!B8,Data!B2:B21,0))-INDEX(Data!F2:F21,MATCH(Data!B8,Data!B2:B21,0))',
    '=COUNTA(INDEX(Data!A2:M21,7,0))', '=ROWS(Data!A2:INDEX(Data!A2:A21,MATCH(10,Data!A2:A21,0)))',
    # date arithmetic
    '=DATEDIF(Data!D2,Data!K2,"MD")', '=DATEDIF(Data!D7,Data!K7,"Y")', '=DATEDIF(DATE(2024,1,31),DATE(2024,3,1),"M")',
    '=INT((Data!K3-Data!D3)/365.25)', '=Data!K2+30', '=Data!K21-Data!K2+1', '=DATE(2024,14,1)', '=DATE(2024,3,0)', '=DATE(2023,2,29)',
    '=EDATE(DATE(2024,1,31),1)', '=EOMONTH(DATE(2024,2,10),12)', '=WEEKNUM(Data!K2)', '=WEEKNUM(DATE(2024,12,31),2)',
    '=WEEKDAY(DATE(2024,2,29),3)', '=Data!K2+TIME(9,30,0)', '=MOD(Data!K2+TIME(9,30,0),1)', '=DAY(EOMONTH(Data!K2,0))',
    '=YEAR(Data!K2)-YEAR(Data!D2)-(DATE(YEAR(Data!K2),MONTH(Data!D2),DAY(Data!D2))>Data!K2)', '=NETWORKDAYS(Data!K2,Data!K2+30)',
    '=WORKDAY(DATE(2024,3,8),1)', '=WORKDAY(DATE(2024,3,11),-5,Summary!K2:K3)', '=TODAY()-TODAY()', '=ROUND(YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),3),6)',
    '=DATEVALUE("3/15/2024")-DATE(2024,3,15)', '=MONTH(EDATE(Data!K2,-3))', '=DATE(YEAR(Data!D8),MONTH(Data!D8),DAY(Data!D8))',
    # TEXT with formats
    '=TEXT(0.1234,"0.00%")', '=TEXT(1234567,"#,##0")', '=TEXT(7,"000")', '=TEXT(Data!K2,"dddd")', '=TEXT(Data!K2,"ddd, d mmm yyyy")',
    '=TEXT(Data!K2,"mmmm yyyy")', '=TEXT(TIME(14,5,0),"hh:mm AM/PM")', '=TEXT(TIME(14,5,9),"h:mm:ss")', '=TEXT(1.75,"[h]:mm")',
    '=TEXT(12345.678,"0.0E+00")', '=TEXT(-1234.5,"$#,##0.00")', '=TEXT(-5,"0;(0);""zero""")', '=TEXT(0,"0;(0);""zero""")',
    '=TEXT(1234567,"#,##0.0,""k""")', '=TEXT(0.5,"# ?/?")', '=TEXT(3.14159,"0.000")', '=TEXT(42,"@")',
    '=TEXT(Data!L3,"00.0")', '=TEXT(Data!M7,"#,##0")&" a year"', '=TEXT(Data!K2,"yyyy-mm-dd")&" "&TEXT(Data!K2,"ddd")',
    '=TEXT(-0.25,"0%")', '=TEXT(2.5,"0")', '=TEXT(1/3,"0.??")', '=TEXT(Data!D2,"d mmmm")', '=TEXT(45000.75,"d/m/yy h:mm")',
    # statistics over ranges with blanks and text
    '=AVERAGE(Data!H2:H21)', '=AVERAGEA(Data!H2:H21)', '=COUNT(Data!H2:H21)', '=COUNTA(Data!H2:H21)', '=COUNTBLANK(Data!H2:H21)',
    '=COUNTIF(Data!H2:H21,"<>")', '=COUNTIF(Data!H2:H21,"")', '=COUNTIF(Data!H2:H21,"*")', '=COUNTIF(Data!H2:H21,">70")',
    '=STDEV(Data!H2:H21)', '=VAR.S(Data!H2:H21)', '=MEDIAN(Data!H2:H21)', '=MIN(Data!H2:H21)', '=MAX(Data!H2:H21)',
    '=LARGE(Data!H2:H21,3)', '=SMALL(Data!H2:H21,1)', '=PERCENTILE(Data!H2:H21,0.5)', '=QUARTILE(Data!H2:H21,1)',
    '=CORREL(Data!G2:G21,Data!H2:H21)', '=SLOPE(Data!H2:H21,Data!G2:G21)', '=RANK(Data!H5,Data!H2:H21)', '=SUM(Data!H2:H21)',
    '=SUMPRODUCT(Data!H2:H21)', '=SUMPRODUCT(Data!G2:G21,Data!H2:H21)', '=AVERAGEIF(Data!H2:H21,">0")', '=AVERAGEIF(Data!H2:H21,"<>n/a")',
    '=SUMIF(Data!H2:H21,"<>",Data!G2:G21)', '=AVERAGEIFS(Data!G2:G21,Data!H2:H21,"")', '=MAXIFS(Data!H2:H21,Data!E2:E21,"Control")',
    '=MODE(Data!H2:H21)', '=STDEV.P(Data!H2:H21)', '=GEOMEAN(Data!H2:H21)', '=TRIMMEAN(Data!H2:H21,0.2)', '=SKEW(Data!H2:H21)',
    '=AVERAGE(Data!F2:H21)', '=COUNT(Data!A2:M21)', '=COUNTA(Data!A2:M21)', '=AVERAGE(Data!J2:J21)', '=SUM(Data!B2:B21)',
    '=MAXA(Data!H2:H21)', '=MINA(Data!H2:H21)', '=STDEVA(Data!H2:H21)', '=AVERAGE(IF(Data!H2:H21>0,Data!H2:H21))',
    '=SUBTOTAL(1,Data!H2:H21)', '=AGGREGATE(1,6,Data!H2:H21)', '=COUNTIFS(Data!H2:H21,">=70",Data!E2:E21,"Treatment")',
]


def main(path):
    wb = openpyxl.Workbook()
    data = wb.active
    data.title = "Data"
    data.append(HEADERS + [h for h, _ in ROW_FORMULAS])
    for i, p in enumerate(PEOPLE):
        r = i + 2
        row = list(p)
        row[3] = datetime.datetime(*row[3])
        row[10] = datetime.datetime(*row[10])
        for c, v in enumerate(row, start=1):
            if v is not None:
                data.cell(row=r, column=c, value=v)
        data.cell(row=r, column=4).number_format = "yyyy-mm-dd"
        data.cell(row=r, column=11).number_format = "yyyy-mm-dd"
        for c, (_, f) in enumerate(ROW_FORMULAS, start=len(HEADERS) + 1):
            data.cell(row=r, column=c, value=f.format(r=r))
    # Small lookup tables right of the formulas: group codes (AZ:BA) and income bands (BC:BD).
    for r, (k, v) in enumerate([("Group", "Code"), ("Control", "C"), ("Treatment", "T")], start=1):
        data.cell(row=r, column=52, value=k)
        data.cell(row=r, column=53, value=v)
    for r, (k, v) in enumerate([("From", "Band"), (0, "low"), (30000, "middle"), (60000, "high"), (100000, "top")], start=1):
        data.cell(row=r, column=55, value=k)
        data.cell(row=r, column=56, value=v)

    summary = wb.create_sheet("Summary")
    for i, f in enumerate(SUMMARY, start=1):
        summary.cell(row=i, column=1, value=f)
    # Helper data the summary formulas use: a contingency table, holidays, cash flows.
    for r, row in enumerate([[12, 8], [5, 15]], start=2):
        for c, v in enumerate(row, start=8):
            summary.cell(row=r, column=c, value=v)
    for r, row in enumerate([[8.5, 11.5], [8.5, 11.5]], start=6):
        for c, v in enumerate(row, start=8):
            summary.cell(row=r, column=c, value=v)
    summary["K2"] = datetime.datetime(2024, 3, 8)
    summary["K3"] = datetime.datetime(2024, 3, 29)
    for r, v in enumerate([-5000, 1200, 1500, 1800, 2000, 900], start=1):
        summary.cell(row=r, column=13, value=v)
    more = wb.create_sheet("More")
    for i, f in enumerate(MORE, start=1):
        more.cell(row=i, column=1, value=f)
    wb.save(path)
    cells = len(SUMMARY) + len(MORE) + len(ROW_FORMULAS) * len(PEOPLE)
    print(f"{len(SUMMARY) + len(MORE) + len(ROW_FORMULAS)} formulas ({cells} formula cells) written to {path}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "heldout.xlsx")
