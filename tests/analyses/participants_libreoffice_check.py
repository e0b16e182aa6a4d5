#!/usr/bin/env python3
"""LibreOffice recomputes the sheets of many participants that vello-batch saves to the values R gives:
"SDT Participants  1" (COUNTIFS per participant and condition, the log-linear corrections, AGGREGATE,
TINV and TDIST in the summaries, the paired differences), "ROC Participants  1" (the live trapezoid
areas) and "Fuzzy SDT Participants  1" (SUMIFS over the trials).

Usage: participants_libreoffice_check.py VELLO_BATCH ORACLES_FOLDER

The data and the expected values are those of the builders' tests, written by the R scripts in
tests/analyses/oracles (participants.R, participants-roc.R, participants-fuzzy.R). The cached results are
removed from the saved files first, so LibreOffice computes each formula itself.
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

RUNS = [
    ("sdt", "participants-sdt.csv", "participants-sdt-expected.csv", "SDT Participants  1",
     ["--criterion", "Crit", "--criterion-threshold", "0.5", "--judgment", "Rating", "--relation", ">=",
      "--judgment-threshold", "4", "--participant", "Participant", "--condition", "Condition"]),
    ("roc", "participants-roc.csv", "participants-roc-expected.csv", "ROC Participants  1",
     ["--criterion", "Old", "--criterion-threshold", "0.5", "--rating", "Confidence", "--participant", "Participant"]),
    ("fuzzy-sdt", "participants-fuzzy.csv", "participants-fuzzy-expected.csv", "Fuzzy SDT Participants  1",
     ["--s", "S", "--r", "R", "--participant", "Participant"]),
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def drop_cached_results(source, target):
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename.startswith("xl/worksheets/sheet"):
                data = re.sub(rb"(</f>|<f [^>]*/>)<v>[^<]*</v>", rb"\1", data)
            zout.writestr(item, data)


def main():
    if shutil.which("soffice") is None:
        fail("LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it")
    batch, oracles = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="vello-participants-lo-")
    try:
        profile = os.path.join(folder, "profile")
        recomputed = []
        for command, data, _, _, options in RUNS:
            saved = os.path.join(folder, command + ".xlsx")
            subprocess.run([batch, command, os.path.join(oracles, data), *options, "-o", saved], check=True,
                           stdout=subprocess.DEVNULL)
            target = os.path.join(folder, command + "-recomputed.xlsx")
            drop_cached_results(saved, target)
            recomputed.append(target)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,1", "--outdir",
                        folder, *recomputed], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=240)
        checked = 0
        for command, _, expected, sheet, _ in RUNS:
            with open(os.path.join(folder, "%s-recomputed-%s.csv" % (command, sheet)), newline="", encoding="utf-8") as f:
                rows = list(csv.reader(f))
            with open(os.path.join(oracles, expected), newline="") as f:
                for e in csv.DictReader(f):
                    row, column, value = int(e["row"]), int(e["column"]), e["value"]
                    found = rows[row - 1][column - 1] if row - 1 < len(rows) and column - 1 < len(rows[row - 1]) else ""
                    where = "%s row %d column %d" % (sheet, row, column)
                    if value == "error":
                        if not found.startswith("#") and found != "Err:502":
                            fail("%s: expected an error value, LibreOffice shows %r" % (where, found))
                        continue
                    if value == "text":
                        continue
                    try:
                        number = float(found)
                    except ValueError:
                        fail("%s: expected %s, LibreOffice shows %r" % (where, value, found))
                    # The maximum-likelihood columns of the ROC sheet are fixed values of VELLO's fit, which
                    # agrees with R's optimiser to about 1e-8.
                    tolerance = 1e-7 if command == "roc" and 6 <= column <= 8 else 1e-9
                    if abs(number - float(value)) > tolerance * abs(float(value)) + 1e-13:
                        fail("%s: expected %s, LibreOffice computes %r" % (where, value, number))
                    checked += 1
        print("LibreOffice recomputes the participants' SDT, ROC and fuzzy SDT sheets: %d values as R gives them" % checked)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
