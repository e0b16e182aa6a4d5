* The signal detection sample as an SPSS data file, with labels: pspp sdt-study.sps (from this folder)
* writes sdt-study.sav from sdt-study.csv.
DATA LIST LIST FILE="sdt-study.csv" SKIP=1 /Trial (F3.0) Tumour (F1.0) Rating (F1.0).
VARIABLE LABELS Trial "Scan number" Tumour "The scan shows a tumour" Rating "Reader's confidence that there is a tumour".
VALUE LABELS Tumour 0 "No tumour" 1 "Tumour" /Rating 1 "Surely not" 2 "Probably not" 3 "Possibly not"
  4 "Possibly" 5 "Probably" 6 "Surely".
SAVE OUTFILE="sdt-study.sav".
