#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""round_trip.py PROGRAM SCRIPT_MAKER [LINES]: the records of the benchmark
script (a million lines, or LINES),
fed back with --input-format (JSON, then CSV), give every accepted record's
verdict, kind, sides and sets again, in order."""
import csv
import io
import json
import pathlib
import subprocess
import sys
import tempfile

program, maker = sys.argv[1], sys.argv[2]
lines = sys.argv[3] if len(sys.argv) > 3 else "1000000"
FIELDS = ("l_type", "l_acs", "l_scs", "l_macs", "l_om", "d_type", "d_acs", "d_scs", "d_macs",
          "d_om", "verdict", "kind", "text", "iACS", "oACS", "cSCS")


def run(*arguments):
    return subprocess.run([program, *arguments], capture_output=True, check=False).stdout


def normal(value):
    return "" if value is None else str(value)


with tempfile.TemporaryDirectory() as work:
    script = pathlib.Path(work) / "script.txt"
    script.write_bytes(subprocess.run(["awk", "-v", f"lines={lines}", "-f", maker],
                                      capture_output=True, check=True).stdout)
    failures = 0
    for form in ("json", "csv"):
        records = pathlib.Path(work) / f"records.{form}"
        records.write_bytes(run(f"--format={form}", str(script)))
        text = records.read_text(encoding="utf-8")
        if form == "json":
            given = [json.loads(line) for line in text.splitlines()]
        else:
            given = list(csv.DictReader(io.StringIO(text, newline="")))
        back = [json.loads(line) for line in run("--format=json", f"--input-format={form}",
                                                    str(records)).splitlines()]
        accepted = [r for r in given if r["accepted"] in (True, "true")]
        decided = [r for r in back if r["accepted"]]
        if len(accepted) != len(decided):
            print(f"{form}: {len(accepted)} accepted records gave {len(decided)} pairs")
            failures += 1
            continue
        differing = sum(1 for a, b in zip(accepted, decided)
                        if any(normal(a[f]) != normal(b[f]) for f in FIELDS))
        print(f"{form}: {len(accepted)} accepted records fed back, {differing} differ")
        failures += differing != 0
    sys.exit(1 if failures else 0)
