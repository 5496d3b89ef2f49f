#!/usr/bin/env python3
"""An independent reading of a data disk's clients, apart from the program:
reads the scoring table file (CVNB.TXT) as content/text/README.md describes
it and the client file (206-byte records, Windows-1252), scores the seven
scales of every client, finds their percentiles in the norms of the
client's group, and writes a scale summary for each client to one file.
It leaves out what the program's reports add (the Truthfulness
corrections, the texts, significant items and stressors), so it does less
than a report batch; bench/report_side_by_side.sh times the two.

    bench/read_reports.py PROGRAM_FOLDER DISK OUTPUT [RUNS]

Prints the best of RUNS (default 5) wall times in milliseconds.
"""
import csv
import io
import os
import sys
import time

SECTION_ENDS = (0, 79, 105, 134, 148)
SCALE7_A = (106, 107, 109, 113, 114, 115, 118, 121, 123, 125, 126, 128, 129, 132, 134)
SCALE7_B = (108, 110, 111, 112, 116, 117, 119, 120, 122, 124, 127, 130, 131, 133)
SCALE6_FORWARD = (80, 82, 83, 86, 90, 92, 95, 99, 101, 103, 104)
SCALE6_REVERSE = (81, 84, 85, 87, 88, 89, 91, 93, 94, 96, 97, 98, 100, 102, 105)
FORWARD = (-1, 2, 1, -1, -2, -3)
REVERSE = (-1, -3, -2, -1, 1, 2)
NAMES = ("Truthfulness", "Alcohol", "Drugs", "Distress", "Resistance", "Self-Esteem",
         "Self-Control")


def fields(line):
    return next(csv.reader(io.StringIO(line), skipinitialspace=True))


def numbers(line):
    return [int(v) for v in fields(line.rstrip(",")) if v.strip()]


def read_tables(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [l.rstrip("\r\n") for l in f if l.strip()]
    keys1 = [fields(l)[0] for l in lines[1:7]]
    keys4 = [fields(l)[0] for l in lines[7:12]]
    norms, at = [], 12
    for _ in range(6):
        at += 1  # heading
        group = []
        for _ in range(5):
            values = numbers(lines[at])
            group.append((values[0], values[1:]))
            at += 1
        norms.append(group)
    at += 1
    thresholds6 = numbers(lines[at])
    percentiles6 = [numbers(l) for l in lines[at + 1:at + 7]]
    at += 8
    thresholds7 = numbers(lines[at])
    percentiles7 = [numbers(l) for l in lines[at + 1:at + 7]]
    at += 8
    items = [numbers(l)[1:] for l in lines[at:at + 5]]
    return keys1, keys4, norms, (thresholds6, percentiles6), (thresholds7, percentiles7), items


def key_score(key, n):
    text = key[(n - 1) * 2:(n - 1) * 2 + 2].strip()
    return int(text) if text.isdigit() else 0


def band(thresholds, percentiles, raw):
    for k in range(len(percentiles)):
        if thresholds[k] < raw <= thresholds[k + 1]:
            return max(0, min(99, percentiles[k]))
    return 0


def score(answers, tables):
    keys1, keys4, _, _, _, items = tables
    raw = []
    for scale in range(5):
        total = 0
        for item in items[scale]:
            a = answers[item]
            if item <= 79:
                total += key_score(keys1[a], item)
            elif item > 134 and a <= 4:
                total += key_score(keys4[a], item - 134)
        raw.append(total)
    a111 = answers[111]
    raw[3] += 1 if a111 == 3 else 2 if a111 == 4 else 0
    six = sum(FORWARD[answers[i]] for i in SCALE6_FORWARD) + \
        sum(REVERSE[answers[i]] for i in SCALE6_REVERSE)
    sum_b = sum(answers[i] for i in SCALE7_B)
    seven = 0 if sum_b < 1 else (60 * sum(answers[i] for i in SCALE7_A)) // sum_b
    if sum(1 for i in range(1, 80) if answers[i] == 1) > 79 * 95 // 100:
        raw[0] = 99
    return raw + [six, seven]


def percentiles(raw, group, tables):
    _, _, norms, six, seven, _ = tables
    out = []
    for scale in range(5):
        count, table = norms[group][scale]
        r = raw[scale]
        out.append(99 if r > count or r > len(table) else 0 if r < 1 else min(99, table[r - 1]))
    out.append(band(six[0], six[1][group], raw[5]))
    out.append(99 if raw[6] <= 0 else band(seven[0], seven[1][group], raw[6]))
    return out


def read_disk(program, disk, output):
    tables = read_tables(os.path.join(program, "CVNB.TXT"))
    with open(os.path.join(disk, "CVNPRE.DAT"), "rb") as f:
        data = f.read()
    with open(output, "w", encoding="utf-8") as out:
        for at in range(0, len(data) - 205, 206):
            text = data[at:at + 206].decode("cp1252")
            name, ssn = text[0:25].strip(), text[25:36].strip()
            sex = 2 if text[38:39] == "2" else 1
            race = int(text[39:40]) if text[39:40] in "123" and text[39:40].strip() else 1
            answers = [0] + [int(c) if c in "012345" else 0 for c in text[54:202]]
            raw = score(answers, tables)
            pct = percentiles(raw, (sex - 1) * 3 + race - 1, tables)
            out.write("NAME: %s  ID: %s\n" % (name, ssn))
            for n, r, p in zip(NAMES, raw, pct):
                out.write("  %-13s raw %4d  percentile %3d\n" % (n, r, p))
            out.write("\f\n")


def main():
    program, disk, output = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        read_disk(program, disk, output)
        took = (time.perf_counter() - start) * 1000
        best = took if best is None else min(best, took)
    print("%.1f" % best)


if __name__ == "__main__":
    main()
