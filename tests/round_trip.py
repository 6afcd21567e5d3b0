#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""round_trip.py PROGRAM SCRIPT_MAKER [LINES [FORMS]]: the records of the benchmark
script (a million lines, or LINES) and of a hostile one (control bytes,
CRs, 300-byte lines, words after pairs), fed back with --input-format (JSON,
then CSV), give every record again, accepted or refused: its verdict, kind,
sides, sets, refusal, message and note, in order. (What records cannot carry
back is left out: a NUL, which CSV writes as U+FFFD, and bytes that are no
UTF-8, which both formats write as U+FFFD.) FORMS, json,csv by default,
are the forms tried (one a run, to run them side by side)."""
import csv
import io
import json
import pathlib
import subprocess
import sys
import tempfile

program, maker = sys.argv[1], sys.argv[2]
lines = sys.argv[3] if len(sys.argv) > 3 else "1000000"
forms = sys.argv[4].split(",") if len(sys.argv) > 4 else ["json", "csv"]
FIELDS = ("accepted", "message", "l_type", "l_acs", "l_scs", "l_macs", "l_om", "d_type",
          "d_acs", "d_scs", "d_macs", "d_om", "verdict", "kind", "text", "iACS", "oACS", "cSCS",
          "refusal", "note")


def run(*arguments):
    return subprocess.run([program, *arguments], capture_output=True, check=False).stdout


def normal(value):
    return "" if value is None else str(value).lower() if isinstance(value, bool) else str(value)


def hostile():
    """Lines of the console's own words and of any characters but NUL and LF."""
    import random
    draw = random.Random(33)
    words = [b"FR_AMR", b"HR_AMR", b"UMTS_AMR_2", b"GSM_FR", b"OFR_AMR-WB", b"x--x-x-x", b"xxxxxxxx",
             b"---x-x-x", b"4", b"3", b"12", b"10", b"y", b"n", b";", b"h", b"e1", b"#", b"\r",
             b"\t", b"\x7f", b"fr_amr", b"99999999999", b"-", b"\xc3\xa9"]
    lines = []
    for _ in range(3000):
        kind = draw.random()
        if kind < 0.05:
            line = "".join(chr(draw.choice([c for c in range(1, 0x3000) if c != 10]))
                           for _ in range(draw.randrange(200))).encode("utf-8", "surrogatepass")
        elif kind < 0.1:
            line = b"FR_AMR 12 HR_AMR 10 " + b"z" * draw.randrange(250, 600)
        else:
            line = b" ".join(draw.choice(words) for _ in range(draw.randrange(12)))
        lines.append(line)
    return b"\n".join(lines) + b"\n"


with tempfile.TemporaryDirectory() as work:
    benchmark = pathlib.Path(work) / "script.txt"
    benchmark.write_bytes(subprocess.run(["awk", "-v", f"lines={lines}", "-f", maker],
                                         capture_output=True, check=True).stdout)
    strange = pathlib.Path(work) / "hostile.txt"
    strange.write_bytes(hostile())
    failures = 0
    for script in (benchmark, strange):
        for form in forms:
            records = pathlib.Path(work) / f"records.{form}"
            records.write_bytes(run(f"--format={form}", str(script)))
            text = records.read_text(encoding="utf-8")
            if form == "json":
                given = [json.loads(line) for line in text.split("\n") if line]
            else:
                given = list(csv.DictReader(io.StringIO(text, newline="")))
            back = [json.loads(line) for line in run("--format=json", f"--input-format={form}",
                                                        str(records)).split(b"\n") if line]
            if len(given) != len(back):
                print(f"{script.name}, {form}: {len(given)} records gave {len(back)}")
                failures += 1
                continue
            differing = [(a, b) for a, b in zip(given, back)
                         if any(normal(a[f]) != normal(b[f]) for f in FIELDS)]
            refused = sum(1 for r in given if r["accepted"] in (False, "false"))
            print(f"{script.name}, {form}: {len(given)} records fed back ({refused} refused), "
                  f"{len(differing)} differ")
            for a, b in differing[:3]:
                print("  ", {f: (a[f], b[f]) for f in FIELDS if normal(a[f]) != normal(b[f])})
            failures += len(differing) != 0
    sys.exit(1 if failures else 0)
