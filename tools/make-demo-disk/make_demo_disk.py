#!/usr/bin/env python3
"""Writes the demo data disk content/disks/demo-pretest: the type file,
five invented pretest clients, so that a newcomer can print a report at once,
and the list of its pretests that stay out of the pretest database, so that
a first start does not offer to add them.

Run it again after changing a client below; the three files it writes are
kept in the repository (the build only copies them).

    tools/make-demo-disk/make_demo_disk.py [DISK_FOLDER]
"""
import os
import random
import sys

# The check-out client's answers: the favourable answer to every item.
NONDEVIANT = ("1155115511555115551555155115555155551555155515551511151151115515111515151111511151155155"
              "515155155515151154414111444114114141441441141444441444444444")

# What admitting a problem means for each item; the favourable answer is
# the one in NONDEVIANT. Section 1 groups follow content/itembank/README.md;
# the recovery and meeting items 11, 22, 61 and 64, which count on no scale,
# go with the substance they name.
SECTION1 = {
    "truth": [7, 13, 25, 35, 42, 77, 1, 6, 19, 26, 45, 52, 59, 65, 71],
    "alcohol": [3, 8, 16, 21, 29, 34, 39, 44, 50, 57, 61, 64, 70, 15, 76],
    "drugs": [4, 11, 12, 20, 22, 28, 31, 36, 40, 46, 54, 62, 68, 74],
    "distress": [17, 30, 38, 43, 48, 72, 5, 10, 23, 32, 51, 55, 60, 66, 75],
    "resistance": [18, 24, 33, 47, 2, 9, 14, 27, 37, 41, 49, 53, 56, 58, 63, 67, 69, 73, 78, 79],
}
TWO_ANSWERS = {6, 26, 41, 58}  # True/False and Yes/No items


def answer_count(item):
    if item <= 79:
        return 2 if item in TWO_ANSWERS else 5
    if item <= 105:
        return 5
    return 4


def shade(item, severity, rng):
    """An answer between the favourable one (severity 0) and its opposite (1)."""
    good = int(NONDEVIANT[item - 1])
    n = answer_count(item)
    bad = (n + 1 - good) if n > 2 else (3 - good)
    level = min(1.0, max(0.0, severity + rng.uniform(-0.2, 0.2)))
    return round(good + level * (bad - good))


def answers(severity, seed, fixed=None, omitted=()):
    """severity: scale group -> 0..1, with "self", "control" and "social"
    for sections 2, 3 and 4; fixed: item -> answer; omitted: items left blank."""
    rng = random.Random(seed)
    group = {i: g for g, items in SECTION1.items() for i in items}
    digits = []
    for item in range(1, 149):
        if item <= 79:
            s = severity.get(group[item], 0.0)
        elif item <= 105:
            s = severity.get("self", 0.0)
        elif item <= 134:
            s = severity.get("control", 0.0)
        else:
            s = severity.get("social", 0.0)
        a = shade(item, s, rng)
        if fixed and item in fixed:
            a = fixed[item]
        if item in omitted:
            a = 0
        digits.append(str(a))
    return "".join(digits)


def record(name, ssn, age, gender, race, marital, education, date, answer_string, stored=" 0"):
    fields = [(name, 25), (ssn, 11), (age, 2), (gender, 1), (race, 1), (marital, 1),
              (education, 2), (date, 10), ("1", 1), (answer_string, 148), ("0", 1), ("0", 1),
              (stored, 2)]
    text = "".join(value.ljust(width)[:width] for value, width in fields)
    data = text.encode("cp1252")
    assert len(data) == 206
    return data


CLIENTS = [
    # The scoring check-out sample exactly as the main menu adds it.
    record("Nondeviant Test 1", "00000000001", "31", "1", "1", "2", "12", "03/02/2026",
           NONDEVIANT, stored="0"),
    # Drinking is the focus; low mood; honest answers.
    record("Maria Delgado", "52014", "42", "2", "3", "3", "10", "03/03/2026",
           answers({"alcohol": 0.85, "distress": 0.6, "resistance": 0.2, "self": 0.45,
                    "control": 0.4, "social": 0.35}, 11,
                   fixed={15: 5, 61: 2, 64: 3, 136: 4, 137: 1, 142: 3, 148: 3})),
    # Drug use and a guarded attitude toward the program.
    record("Darnell Price", "52015", "24", "1", "2", "1", "11", "03/03/2026",
           answers({"drugs": 0.9, "alcohol": 0.35, "resistance": 0.75, "self": 0.3,
                    "control": 0.65, "social": 0.6}, 12,
                   fixed={11: 4, 22: 5, 74: 5, 135: 2, 136: 1, 137: 3, 143: 4, 147: 4})),
    # Denies every fault, even the small ones everybody has.
    record("Ann Kowalski", "52016", "35", "2", "1", "2", "14", "03/04/2026",
           answers({"truth": 1.0, "distress": 0.1, "self": 0.0, "control": 0.0}, 13)),
    # Worn down, thoughts of death; a few items left blank.
    record("José Ramírez", "52017", "51", "1", "3", "2", "08", "03/04/2026",
           answers({"distress": 0.8, "alcohol": 0.45, "drugs": 0.15, "resistance": 0.4,
                    "self": 0.7, "control": 0.55, "social": 0.5}, 14,
                   fixed={30: 2, 111: 4, 119: 3, 125: 1, 138: 3, 144: 1},
                   omitted=(19, 52, 97, 140))),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    disk = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "disks", "demo-pretest")
    os.makedirs(disk, exist_ok=True)
    with open(os.path.join(disk, "TID"), "wb") as f:
        f.write(b"pretest\r\n")
    with open(os.path.join(disk, "CVNPRE.DAT"), "wb") as f:
        for data in CLIENTS:
            f.write(data)
    with open(os.path.join(disk, "CVNNODB.TXT"), "wb") as f:
        f.write(b"# Pretests of this data disk left out of the pretest database on purpose: "
                b"not offered again.\n")
        for data in sorted(CLIENTS, key=lambda d: d[25:36]):
            f.write(data[25:36].strip() + b"\n")


if __name__ == "__main__":
    main()
