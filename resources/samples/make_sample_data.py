#!/usr/bin/env python3
"""Writes the data of the three sample studies as csv files beside this script.

The numbers are drawn from a fixed seed, so running the script again gives the same files. The build
turns each csv into an xlsx workbook with vello-batch (packaging/Samples.cmake).
"""
import csv
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, header, rows):
    with open(os.path.join(HERE, name), "w", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(header)
        out.writerows(rows)


def sdt_study(rng):
    # A tumour-reading task: Tumour is 1 when the scan shows one; Rating is the reader's confidence
    # from 1 (surely not) to 6 (surely yes), higher on average for scans with a tumour.
    rows = []
    for trial in range(1, 61):
        tumour = 1 if trial % 2 == 0 else 0
        latent = rng.gauss(1.2 if tumour else 0.0, 1.0)
        rating = min(6, max(1, int(round(3.3 + 1.1 * latent))))
        rows.append([trial, tumour, rating])
    write("sdt-study.csv", ["Trial", "Tumour", "Rating"], rows)


def fuzzy_study(rng):
    # A weather-warning task: Storm is how far each day belonged to "storm day" (from the measured
    # wind), Warning how strongly the forecaster warned; both from 0 to 1.
    rows = []
    for day in range(1, 41):
        wind = rng.uniform(0, 100)
        storm = min(1.0, max(0.0, (wind - 40) / 40))
        warning = min(1.0, max(0.0, storm + rng.gauss(0, 0.2)))
        rows.append([day, round(storm, 2), round(warning, 2)])
    write("fuzzy-study.csv", ["Day", "Storm", "Warning"], rows)


def lens_study(rng):
    # A house-price task: five cues about a house, its sale price (the criterion, in thousands) and a
    # student's estimate (the judgment), who overweights the size and ignores the school rating.
    rows = []
    for house in range(1, 51):
        size = round(rng.uniform(60, 200))
        rooms = max(2, min(8, round(size / 30 + rng.gauss(0, 0.8))))
        age = round(rng.uniform(0, 80))
        garden = round(rng.uniform(0, 500))
        school = rng.randint(1, 10)
        price = 50 + 1.6 * size + 6 * rooms - 0.9 * age + 0.05 * garden + 12 * school + rng.gauss(0, 25)
        estimate = 40 + 2.2 * size + 2 * rooms - 0.5 * age + 0.02 * garden + rng.gauss(0, 30)
        rows.append([size, rooms, age, garden, school, round(price), round(estimate)])
    write("lens-study.csv", ["Size", "Rooms", "Age", "Garden", "School", "Price", "Estimate"], rows)


if __name__ == "__main__":
    rng = random.Random(20240611)
    sdt_study(rng)
    fuzzy_study(rng)
    lens_study(rng)
