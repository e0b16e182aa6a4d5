#!/usr/bin/python3
"""Writes the everyday-formulas workbook of the formula benchmark: a study of N trials (default
100,000) by 1,000 participants, every formula cell written out in full, as openpyxl saves it.

  Participants  id, group, age, first session date
  Trials        id, session date, stimulus, signal, response, reaction time, rating (some blank), then
                per row: the group by VLOOKUP, the outcome by nested IF, the date as TEXT, the month by
                DATE, the days since the first session (date arithmetic with VLOOKUP), the log reaction time
  Summary       per participant COUNTIFS, SUMIFS and AVERAGEIFS over the trials; totals below
  Expected      sheet, cell, value: results worked here in Python, which the benchmark compares with
                what it recalculated

Usage: everyday_workbook.py FILE.xlsx [TRIALS]
"""
import datetime
import math
import random
import sys

import openpyxl
from openpyxl.cell import WriteOnlyCell

PARTICIPANTS = 1000


def main():
    path = sys.argv[1]
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    rng = random.Random(15)
    wb = openpyxl.Workbook(write_only=True)

    people = []
    ws = wb.create_sheet("Participants")
    ws.append(["id", "group", "age", "first session"])
    for i in range(PARTICIPANTS):
        first = datetime.datetime(2024, 1, 1) + datetime.timedelta(days=rng.randrange(60))
        person = (f"P{i + 1:04d}", rng.choice(["control", "treatment"]), rng.randrange(18, 70), first)
        people.append(person)
        date = WriteOnlyCell(ws, person[3])
        date.number_format = "yyyy-mm-dd"
        ws.append([person[0], person[1], person[2], date])

    last = trials + 1
    table = f"Participants!$A$2:$D${PARTICIPANTS + 1}"
    ws = wb.create_sheet("Trials")
    ws.append(["id", "date", "stimulus", "signal", "response", "rt", "rating", "group", "outcome", "day",
               "month", "days in", "log rt"])
    rows = []
    for r in range(2, last + 1):
        who = rng.randrange(PARTICIPANTS)
        date = people[who][3] + datetime.timedelta(days=rng.randrange(90))
        signal = rng.randrange(2)
        response = int(rng.random() < (0.75 if signal else 0.3))
        rt = rng.randrange(250, 1500)
        rating = rng.randrange(1, 8) if rng.random() > 0.1 else None
        stimulus = round(rng.gauss(signal, 1), 3)
        rows.append((who, date, stimulus, signal, response, rt, rating))
        d = WriteOnlyCell(ws, date)
        d.number_format = "yyyy-mm-dd"
        ws.append([people[who][0], d, stimulus, signal, response, rt, rating,
                   f"=VLOOKUP(A{r},{table},2,FALSE)",
                   f'=IF(AND(D{r}=1,E{r}=1),"hit",IF(D{r}=1,"miss",IF(E{r}=1,"false alarm","correct rejection")))',
                   f'=TEXT(B{r},"yyyy-mm-dd")',
                   f"=DATE(YEAR(B{r}),MONTH(B{r}),1)",
                   f"=B{r}-VLOOKUP(A{r},{table},4,FALSE)",
                   f'=IF(F{r}>0,LN(F{r}),"")'])

    col = lambda c: f"Trials!${c}$2:${c}${last}"
    ws = wb.create_sheet("Summary")
    ws.append(["id", "trials", "hits", "total rt", "mean rating", "hit share", "group"])
    for i, person in enumerate(people):
        r = i + 2
        ws.append([person[0],
                   f"=COUNTIFS({col('A')},A{r})",
                   f'=COUNTIFS({col("A")},A{r},{col("I")},"hit")',
                   f"=SUMIFS({col('F')},{col('A')},A{r})",
                   f'=IFERROR(AVERAGEIFS({col("G")},{col("A")},A{r}),"")',
                   f'=IF(B{r}>0,C{r}/B{r},"")',
                   f"=VLOOKUP(A{r},{table},2,FALSE)"])
    end = PARTICIPANTS + 1
    totals = end + 2
    ws.append([])
    ws.append(["total", f"=SUM(B2:B{end})", f"=SUM(C2:C{end})", f"=SUM(D2:D{end})", f"=AVERAGE(E2:E{end})",
               f'=COUNTIF({col("I")},"false alarm")', f'=SUMPRODUCT(({col("H")}="treatment")*({col("I")}="hit"))'])

    # The expected values, worked from the generated data.
    def group(who):
        return people[who][1]

    def outcome(row):
        signal, response = row[3], row[4]
        return "hit" if signal and response else "miss" if signal else "false alarm" if response else "correct rejection"

    expected = []
    for r in (2, 3, last // 2, last):
        row = rows[r - 2]
        who = row[0]
        expected += [("Trials", f"H{r}", group(who)), ("Trials", f"I{r}", outcome(row)),
                     ("Trials", f"J{r}", row[1].strftime("%Y-%m-%d")),
                     ("Trials", f"K{r}", (datetime.datetime(row[1].year, row[1].month, 1) - datetime.datetime(1899, 12, 30)).days),
                     ("Trials", f"L{r}", (row[1] - people[who][3]).days), ("Trials", f"M{r}", math.log(row[5]))]
    for i in (0, 1, PARTICIPANTS // 2, PARTICIPANTS - 1):
        mine = [row for row in rows if row[0] == i]
        ratings = [row[6] for row in mine if row[6] is not None]
        r = i + 2
        expected += [("Summary", f"B{r}", len(mine)), ("Summary", f"C{r}", sum(outcome(x) == "hit" for x in mine)),
                     ("Summary", f"D{r}", sum(x[5] for x in mine)),
                     ("Summary", f"E{r}", sum(ratings) / len(ratings) if ratings else ""),
                     ("Summary", f"G{r}", people[i][1])]
    expected += [("Summary", f"B{totals}", trials), ("Summary", f"C{totals}", sum(outcome(x) == "hit" for x in rows)),
                 ("Summary", f"D{totals}", sum(x[5] for x in rows)),
                 ("Summary", f"F{totals}", sum(outcome(x) == "false alarm" for x in rows)),
                 ("Summary", f"G{totals}", sum(group(x[0]) == "treatment" and outcome(x) == "hit" for x in rows))]
    ws = wb.create_sheet("Expected")
    ws.append(["sheet", "cell", "value"])
    for e in expected:
        ws.append(list(e))
    wb.save(path)


if __name__ == "__main__":
    main()
