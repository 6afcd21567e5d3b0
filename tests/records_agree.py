#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""records_agree.py PROGRAM CASES: for the input of every end-to-end case
(and a script of hostile bytes), --format=json gives one JSON object a line
and --format=csv valid CSV, and each accepted record says what the batch text
output says of its pair: the verdict text and the table built from the
record's fields are exactly what --batch prints for that pair."""
import csv
import io
import json
import pathlib
import random
import subprocess
import sys

program, cases = sys.argv[1], pathlib.Path(sys.argv[2])
SEPARATOR = "-" * 69 + " \n==> "
AMR_MODES = ["12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"]
WB_MODES = ["23.85", "15.85", "12.65", " 8.85", " 6.60"]
failures = []


def run(arguments, data):
    return subprocess.run([program, *arguments], input=data, capture_output=True).stdout


def table(record):
    """The result table of a record, as the console prints it."""
    if record["iACS"] is None:
        return ""
    names = WB_MODES if len(record["iACS"]) == 5 else AMR_MODES
    yes_no = {"y": "yes", "n": "no"}
    text = "\n\t%-11s\t\t\t\t%-11s\n" % (record["l_type"], record["d_type"])
    text += "\tMACS = %d\t\t\t\tMACS = %d\n" % (record["l_macs"], record["d_macs"])
    text += "\tOM   = %s\t\t\t\tOM   = %s\n" % (yes_no[record["l_om"]], yes_no[record["d_om"]])
    text += "\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"
    columns = ["l_scs", "l_acs", "iACS", "oACS", "cSCS", "d_acs", "d_scs"]
    for row, name in enumerate(names):
        marks = []
        for column in columns:
            value = record[column]
            # GSM sides hold eight dashes against an AMR-WB side's five modes.
            marks.append(value[row] if len(value) == len(names) else "-")
        text += name + "".join("\t" + mark for mark in marks) + "\n"
    return text


def check(name, data):
    lines = run(["--format=json"], data).decode("utf-8").splitlines()
    records = []
    for number, line in enumerate(lines, 1):
        try:
            records.append(json.loads(line))
        except ValueError as error:
            failures.append(f"{name}: JSON line {number}: {error}")
            return
    rows = list(csv.reader(io.StringIO(run(["--format=csv"], data).decode("utf-8"), newline="")))
    if len(rows) != len(records) + 1 or any(len(row) != len(rows[0]) for row in rows):
        failures.append(f"{name}: CSV rows do not match the JSON records")
    for row, record in zip(rows[1:], records):
        for field, value in zip(rows[0], row):
            expected = record[field]
            if expected is None:
                expected = ""
            elif isinstance(expected, bool):
                expected = str(expected).lower()
            else:  # CSV readers refuse a NUL, so CSV has U+FFFD for it
                expected = str(expected).replace("\0", "\ufffd")
            if value != expected:
                failures.append(f"{name}: CSV field {field} is {value!r}, JSON has {expected!r}")
    text = run(["--batch"], data).decode("utf-8", "replace")
    blocks = text.split(SEPARATOR)[1:]
    accepted = [r for r in records if r["accepted"]]
    if len(blocks) != len(accepted):
        failures.append(f"{name}: {len(blocks)} verdicts in the text, {len(accepted)} accepted records")
        return
    for block, record in zip(blocks, accepted):
        expected = record["text"] + table(record)
        if not block.startswith(expected):
            failures.append(f"{name}: line {record['line']}: the text output says\n{block}\nthe record gives\n{expected}")


for case in sorted(cases.glob("*.in")):
    if not case.with_suffix(".args").exists():
        check(case.name, case.read_bytes())

# Random bytes and random pairs: the records stay valid whatever the line holds.
generator = random.Random(28062)
pieces = [b"FR_AMR", b"HR_AMR", b"UMTS_AMR_2", b"OFR_AMR-WB", b"GSM_EFR", b"x--x-x-x",
          b"xxxxxxxx", b"4", b"y", b"n", b"12", b";", b"\"", b",", b"\\", b"\r", b"\x00",
          b"\xff", b"\xc3\xa9", b"\xed\xa0\x80", b"\t", b"\x1b"]
script = b"".join(b" ".join(generator.choice(pieces) for _ in range(generator.randint(1, 12))) + b"\n"
                  for _ in range(3000))
check("random lines", script.replace(b"\ne ", b"\nE "))

for failure in failures[:20]:
    print("FAIL:", failure)
print(f"{len(failures)} failures" if failures else "records agree with the text output")
sys.exit(1 if failures else 0)
