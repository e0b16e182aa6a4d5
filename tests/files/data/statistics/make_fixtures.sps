* Writes the PSPP fixtures into the current folder: an SPSS system file with the date formats,
* user-missing values and ranges, a weight and multiple-response sets, the same data as an SPSS
* portable file, and a compressed system file.
* Usage: pspp make_fixtures.sps   (run from this folder).
DATA LIST LIST /id (F4.0) rating (F3.0) rt (F8.3) answer (A8) dob (ADATE10) edate (EDATE10)
  sdate (SDATE10) moyr (MOYR8) when (DATETIME20) took (TIME8) likes1 (F1.0) likes2 (F1.0) w (F4.1).
BEGIN DATA
1 5 0.512 yes 02/29/2024 29.02.2024 2024/02/29 FEB-2024 "29-FEB-2024 13:45:30" 1:02:03 1 0 1.5
2 -1 1.25 no 12/31/1999 31.12.1999 1999/12/31 DEC-1999 "31-DEC-1999 23:59:59" 0:00:59 0 1 2.0
3 9 . "n/a" 01/01/1970 01.01.1970 1970/01/01 JAN-1970 "01-JAN-1970 00:00:00" 25:00:00 1 1 0.5
4 3 2.75 maybe . . . . . . 0 0 1.0
5 0 3.5 "" 03/01/1900 01.03.1900 1900/03/01 MAR-1900 "01-MAR-1900 06:00:00" 0:30:00 1 0 1.0
END DATA.
VARIABLE LABELS rating "Liking of the product" rt "Response time (s)".
VALUE LABELS rating 1 "Dislike" 5 "Like" 9 "Don't know" -1 "Refused" /answer "yes" "Agreed" "no" "Disagreed".
MISSING VALUES rating (LO THRU 0, 9) answer ("n/a").
MRSETS /MDGROUP NAME=$likes VARIABLES=likes1 likes2 VALUE=1 LABEL="Things liked".
WEIGHT BY w.
SAVE OUTFILE="pspp_study.sav".
SAVE OUTFILE="pspp_study.zsav" /ZCOMPRESSED.
* PSPP writes a weight into a portable file where its own reader does not expect one, so the portable
* file has none.
WEIGHT OFF.
EXPORT OUTFILE="pspp_study.por".
EXECUTE.
* PSPP's own reading of the portable file, as a system file: the oracle for the portable file, which
* haven's copy of ReadStat cannot read (PSPP maps unused characters of its table to digits).
IMPORT FILE="pspp_study.por".
SAVE OUTFILE="pspp_study_from_por.sav".

* 1,000 variables v1 to v1000 of three cases: case k holds k * 1000 + the variable's number.
INPUT PROGRAM.
VECTOR v(1000, F8.0).
LOOP #k = 1 TO 3.
LOOP #i = 1 TO 1000.
COMPUTE v(#i) = #k * 1000 + #i.
END LOOP.
END CASE.
END LOOP.
END FILE.
END INPUT PROGRAM.
SAVE OUTFILE="pspp_wide.sav".

* A filter as SPSS's Select Cases leaves it: the variable filter_$ and FILTER BY it.
NEW FILE.
DATA LIST LIST /score (F3.0) filter_$ (F1.0).
BEGIN DATA
10 1
20 0
30 1
END DATA.
FILTER BY filter_$.
SAVE OUTFILE="pspp_filter.sav".
