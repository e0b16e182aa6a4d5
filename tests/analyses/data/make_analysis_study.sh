#!/usr/bin/env bash
# The study the analyses run on twice: analysis_study.csv (written once by a seeded draw) as an SPSS
# data file made by PSPP, with labels, and as an xlsx workbook made by openpyxl. Run from this folder.
set -euo pipefail
cat > /tmp/analysis_study.sps <<'SPS'
DATA LIST LIST FILE="analysis_study.csv" SKIP=1 /id crit judg (F2.0) cue1 cue2 (F8.2) s r (F8.3) rating (F1.0).
VARIABLE LABELS crit "Tumour present" judg "Reader said tumour" rating "Confidence rating".
VALUE LABELS crit judg 0 "No" 1 "Yes" /rating 1 "Surely not" 6 "Surely yes".
SAVE OUTFILE="analysis_study.sav".
SPS
pspp /tmp/analysis_study.sps
/usr/bin/python3 - <<'PY'
import csv
from openpyxl import Workbook
book = Workbook()
sheet = book.active
sheet.title = "analysis_study"
with open("analysis_study.csv") as f:
    for i, row in enumerate(csv.reader(f)):
        sheet.append(row if i == 0 else [float(v) if "." in v else int(v) for v in row])
book.save("analysis_study.xlsx")
PY
