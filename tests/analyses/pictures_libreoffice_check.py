#!/usr/bin/env python3
"""Every analysis sheet's picture opens in LibreOffice: vello-batch runs each analysis on a sample study
and saves it, LibreOffice converts the workbook into its own format, and the sheet there holds as many
chart objects as VELLO drew, each with its series read from the sheet's own cells.

usage: pictures_libreoffice_check.py VELLO-BATCH SAMPLES-FOLDER
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    if shutil.which("soffice") is None:
        fail("LibreOffice (soffice) is not installed; scripts/install-dependencies --tests installs it")
    batch, samples = sys.argv[1], sys.argv[2]
    judges = ["R%02d" % i for i in range(1, 6)]
    cues = ["Interview", "Test", "Experience", "References"]
    # The analysis, its arguments, the sheet it makes, the charts on it and a series range each must show.
    cases = [
        ("roc", ["roc-study.csv", "--criterion", "Abnormal", "--criterion-threshold", "0.5", "--rating", "Rating"],
         "ROC  1", 3, "'ROC  1'.AU2:'ROC  1'.AU52"),
        ("fuzzy-sdt", ["fuzzy-study.csv", "--s", "Storm", "--r", "Warning"], "Fuzzy SDT  1", 1,
         "'Fuzzy SDT  1'.L2:'Fuzzy SDT  1'.L5"),
        ("skill-score", ["lens-study.csv", "--judgment", "Estimate", "--criterion", "Price"], "Skill Score  1", 1,
         "'Skill Score  1'.N2:'Skill Score  1'.N3"),
        ("lens-model", ["lens-study.csv", "--criterion", "Price", "--judgment", "Estimate"] +
         sum([["--cue", c] for c in ["Size", "Rooms", "Age"]], []), "Lens Model  1", 4,
         "'Lens Model  1'.Z2:'Lens Model  1'.Z4"),
        ("subset-regression", ["lens-study.csv", "--criterion", "Price", "--judgment", "Estimate"] +
         sum([["--cue", c] for c in ["Size", "Rooms", "Age"]], []), "Regression  1", 1,
         "'Regression  1'.K2:'Regression  1'.K4"),
        ("descriptive", ["lens-study.csv", "--variable", "Price", "--variable", "Estimate"],
         "DescriptiveStatistics 1", 3, "'DescriptiveStatistics 1'.L2:'DescriptiveStatistics 1'.L3"),
        ("lens-judges", ["lens-judges-study.csv", "--criterion", "Performance"] +
         sum([["--judgment", j] for j in judges], []) + sum([["--cue", c] for c in cues], []),
         "Lens Model Judges  1", 2, "'Lens Model Judges  1'.AC3:'Lens Model Judges  1'.AC7"),
    ]
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "profile")
        for command, arguments, sheet, count, expected in cases:
            saved = os.path.join(folder, command + ".xlsx")
            arguments = [os.path.join(samples, arguments[0])] + arguments[1:]
            run = subprocess.run([batch, command] + arguments + ["-o", saved], capture_output=True, text=True)
            if run.returncode != 0:
                fail("vello-batch %s: %s" % (command, run.stderr))
            subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                            "ods", "--outdir", folder, saved], capture_output=True, timeout=240, check=True)
            with zipfile.ZipFile(os.path.join(folder, command + ".ods")) as ods:
                content = ods.read("content.xml").decode("utf-8").replace("&apos;", "'")
                start = content.find('table:name="%s"' % sheet)
                if start < 0:
                    fail("%s: LibreOffice shows no sheet %r" % (command, sheet))
                end = content.find("<table:table ", start + 1)
                objects = re.findall(r'xlink:href="\./(Object \d+)"', content[start:end if end > 0 else None])
                if len(objects) != count:
                    fail("%s: LibreOffice shows %d charts on %r, VELLO drew %d" % (command, len(objects), sheet, count))
                ranges = []
                for name in objects:
                    chart = ods.read(name + "/content.xml").decode("utf-8").replace("&apos;", "'")
                    series = re.findall(r'chart:values-cell-range-address="([^"]*)"', chart)
                    if not series:
                        fail("%s: LibreOffice shows a chart without series on %r" % (command, sheet))
                    ranges += series
                if expected not in ranges:
                    fail("%s: no series reads %s; LibreOffice reads %r" % (command, expected, ranges))
            print("%s: %d chart(s) with their series in LibreOffice" % (command, count))


if __name__ == "__main__":
    main()
