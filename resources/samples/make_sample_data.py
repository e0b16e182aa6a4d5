#!/usr/bin/env python3
"""Writes the data of the sample studies as csv files beside this script.

The numbers are drawn from a fixed seed (or, for the ROC study, taken from a published table), so running
the script again gives the same files. The build turns each csv into an xlsx workbook with vello-batch (packaging/Samples.cmake).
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


# The known weights of the judges' study: the environment's (how much each cue really predicts later job
# performance) and the recruiters' shared policy, around which every recruiter's own weights scatter.
JUDGES_CUES = ["Interview", "Test", "Experience", "References"]
ENVIRONMENT_WEIGHTS = [0.10, 0.55, 0.35, 0.20]
POLICY_WEIGHTS = [0.40, 0.40, 0.20, 0.00]


def judges_study(rng):
    # 40 job applicants described by four cues (T scores: mean 50, SD 10), their job performance a year
    # later (the criterion, a score from 0 to 100) and 20 recruiters' predictions of that score. Recruiter
    # k's weights are the policy weights plus a personal deviation (SD 0.1); the recruiters differ in
    # consistency, the SD of their noise running from 0.3 to 0.9 in units of the cues' SD. Recruiter R07
    # made no prediction for applicants 12 and 31.
    applicants = 40
    z = [[rng.gauss(0, 1) for _ in JUDGES_CUES] for _ in range(applicants)]
    cues = [[round(50 + 10 * v) for v in row] for row in z]
    performance = [
        round(60 + 12 * (sum(w * v for w, v in zip(ENVIRONMENT_WEIGHTS, row)) + rng.gauss(0, 0.5)))
        for row in z
    ]
    recruiters = []
    for k in range(20):
        weights = [w + rng.gauss(0, 0.1) for w in POLICY_WEIGHTS]
        noise = 0.3 + 0.6 * k / 19
        predictions = []
        for i, row in enumerate(z):
            latent = sum(w * v for w, v in zip(weights, row)) + rng.gauss(0, noise)
            prediction = min(100, max(0, round(60 + 12 * latent)))
            predictions.append("" if k == 6 and i + 1 in (12, 31) else prediction)
        recruiters.append(predictions)
    names = ["R%02d" % (k + 1) for k in range(20)]

    rows = []
    for i in range(applicants):
        rows.append([i + 1] + cues[i] + [performance[i]] + [r[i] for r in recruiters])
    write("lens-judges-study.csv", ["Applicant"] + JUDGES_CUES + ["Performance"] + names, rows)

    # The same study as a long table: one row per recruiter and applicant, each recruiter's rows together.
    rows = []
    for k, name in enumerate(names):
        for i in range(applicants):
            rows.append([name, i + 1] + cues[i] + [performance[i], recruiters[k][i]])
    write("lens-judges-rows.csv", ["Recruiter", "Applicant"] + JUDGES_CUES + ["Performance", "Prediction"], rows)


def roc_study():
    # Hanley and McNeil (1982), Table 1: 109 computed tomography images, 58 of them truly normal and 51
    # truly abnormal, each rated by a radiologist from 1 (definitely normal) to 5 (definitely abnormal).
    # The counts per rating: normal 33, 6, 6, 11, 2; abnormal 3, 2, 2, 11, 33. The images are listed
    # normal ones first, in rating order within each group.
    normal = [33, 6, 6, 11, 2]
    abnormal = [3, 2, 2, 11, 33]
    rows = []
    for truth, counts in ((0, normal), (1, abnormal)):
        for rating, count in enumerate(counts, start=1):
            for _ in range(count):
                rows.append([len(rows) + 1, truth, rating])
    write("roc-study.csv", ["Image", "Abnormal", "Rating"], rows)


def memory_study(rng):
    # A recognition memory study: 24 participants studied words in two conditions, Deep (judging each
    # word's meaning) and Shallow (judging its letters), then saw 80 words per condition, 40 studied (Old 1)
    # and 40 new (Old 0), said "yes" (old) or "no", and rated their confidence from 1 (sure new) to 6
    # (sure old); "yes" is a rating of 4 or more. Deep processing makes the studied words stand out more,
    # and every participant has a sensitivity and a bias of their own. A participant's rows are
    # together, the trials of the two conditions mixed.
    rows = []
    for p in range(1, 25):
        ability = rng.gauss(1.0, 0.3)
        bias = rng.gauss(0.0, 0.25)
        trials = []
        for condition, gain in (("Deep", 0.7), ("Shallow", 0.0)):
            for k in range(80):
                old = 1 if k < 40 else 0
                latent = rng.gauss((ability + gain) if old else 0.0, 1.0) + bias
                confidence = min(6, max(1, int(round(3.5 + 1.2 * latent))))
                trials.append([condition, old, "yes" if confidence >= 4 else "no", confidence])
        rng.shuffle(trials)
        for t, trial in enumerate(trials, start=1):
            rows.append(["P%02d" % p, trial[0], t] + trial[1:])
    write("memory-study.csv", ["Participant", "Condition", "Trial", "Old", "Response", "Confidence"], rows)


if __name__ == "__main__":
    rng = random.Random(20240611)
    sdt_study(rng)
    fuzzy_study(rng)
    lens_study(rng)
    # A generator of its own, so that the earlier samples stay as they were.
    judges_study(random.Random(20250351))
    roc_study()
    memory_study(random.Random(20270105))
