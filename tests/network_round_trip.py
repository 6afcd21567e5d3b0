# SPDX-License-Identifier: Apache-2.0
"""A network's pair records fed back with --input-format give each record
again, field by field.

The pair records of tfo --network (examples/network.txt and generated
networks with explicit AMR and GSM sides beside every AMR-WB configuration,
some with traffic), as JSON and as CSV, are read back with --input-format
and written as JSON and CSV; every field the record read back has equals the
network's field of that name (but source, the file read, and in CSV line,
where a record spans lines). Those that no console line gives are among
them, accepted with their note.

    network_round_trip.py TFO EXAMPLE [NETWORKS]
"""
import csv
import io
import json
import random
import subprocess
import sys
import tempfile
from pathlib import Path

TFO, EXAMPLE = sys.argv[1], Path(sys.argv[2])
NETWORKS = int(sys.argv[3]) if len(sys.argv) > 3 else 6

NUMBERED = {"FR_AMR": range(16), "HR_AMR": [0, 1, 2, 3, 4, 5, 8, 9, 10], "UMTS_AMR": range(16),
            "UMTS_AMR_2": range(16), "OHR_AMR": range(16), "FR_AMR-WB": [0, 1],
            "OHR_AMR-WB": [0, 1], "OFR_AMR-WB": range(6), "UMTS_AMR-WB": range(6),
            "GSM_EFR": [1, 7], "GSM_FR": [1], "GSM_HR": [3]}
NO_LINE_NOTE = ("no console line gives this pair (an explicit local side beside an AMR-WB "
                "distant side): it is decided from its sides' values")


def explicit(draw):
    """An explicit side that the console accepts: AMR with its sets, or GSM."""
    kind = draw.choice(["FR_AMR", "HR_AMR", "UMTS_AMR_2", "OHR_AMR", "GSM_EFR", "GSM_FR"])
    if kind.startswith("GSM"):
        return f"{kind} -------- -------- 1 n"
    top = 8 if kind != "HR_AMR" else 6  # HR_AMR holds neither 12.2 nor 10.2
    macs = draw.randint(1, 4)
    modes = draw.sample(range(8 - top, 8), draw.randint(1, min(macs, top)))
    acs = "".join("x" if i in modes else "-" for i in range(8))
    scs = "".join("x" if i >= 8 - top else "-" for i in range(8))
    return f"{kind} {acs} {scs} {macs} {draw.choice('yn')}"


def network(draw, size):
    """An inventory of size names, and traffic between some of them (or none)."""
    sides = [f"{t} {n}" for t, ns in NUMBERED.items() for n in ns]
    chosen = draw.sample(sides, size // 2) + [explicit(draw) for _ in range(size - size // 2)]
    # Every AMR-WB type beside an explicit side: the pairs that no line gives.
    chosen += ["FR_AMR-WB 0", "FR_AMR-WB 1", "OFR_AMR-WB 3", "UMTS_AMR-WB 5", "OHR_AMR-WB 1"]
    inventory = "".join(f"n{i} {side} calls={draw.randint(0, 90)}\n" for i, side in
                        enumerate(chosen))
    traffic = ""
    if draw.random() < 0.5:
        pairs = {(draw.randrange(len(chosen)), draw.randrange(len(chosen)))
                 for _ in range(len(chosen))}
        traffic = "".join(f"n{a} n{b} {draw.randint(1, 9)}\n" for a, b in sorted(pairs))
    return inventory, traffic


def tool(*arguments):
    done = subprocess.run([TFO, *arguments], capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"tfo {' '.join(arguments)}: status {done.returncode}\n{done.stderr.decode()}")
    return done.stdout.decode()


def records(text, form):
    if form == "json":
        return [json.loads(line) for line in text.splitlines()]
    return list(csv.DictReader(io.StringIO(text, newline="")))


def shown(value):
    """A value as CSV writes it: null empty, true and false in words."""
    return "" if value is None else str(value).lower() if isinstance(value, bool) else str(value)


def check(inventory_path, traffic_path, work):
    failures = []
    arguments = ["--network", str(inventory_path)]
    if traffic_path is not None:
        arguments += ["--traffic", str(traffic_path)]
    counted = None
    for form in ("json", "csv"):
        pairs = [r for r in records(tool(*arguments, f"--format={form}"), form)
                 if r["record"] == "pair"]
        no_line = [r for r in pairs if r["note"] == NO_LINE_NOTE]
        if not no_line:
            failures.append(f"{inventory_path.name}: no pair that no line gives")
        counted = counted or (len(pairs), len(no_line))
        fed = work / f"pairs.{form}"
        if form == "json":
            fed.write_text("".join(json.dumps(r, separators=(",", ":")) + "\n" for r in pairs))
        else:
            out = io.StringIO()
            writer = csv.DictWriter(out, fieldnames=list(pairs[0]), lineterminator="\n")
            writer.writeheader()
            writer.writerows(pairs)
            fed.write_text(out.getvalue())
        for back_form in ("json", "csv"):
            back = records(tool(f"--input-format={form}", f"--format={back_form}", str(fed)),
                           back_form)
            if len(back) != len(pairs):
                failures.append(f"{form} to {back_form}: {len(pairs)} pairs gave {len(back)}")
                continue
            left_out = {"source"} | ({"line"} if "csv" in (form, back_form) else set())
            for given, again in zip(pairs, back):
                differing = [f for f in again if f not in left_out and
                             shown(again[f]) != shown(given[f])]
                if form == back_form == "json":  # and of the same JSON types
                    differing += [f for f in again if f not in left_out and f not in differing
                                  and again[f] != given[f]]
                if differing:
                    failures.append(f"{inventory_path.name}, {form} to {back_form}, "
                                    f"{given['input']}: " +
                                    ", ".join(f"{f} {given[f]!r} became {again[f]!r}"
                                              for f in differing))
    return failures, counted


def main():
    draw = random.Random(41)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        cases = [(EXAMPLE, None)]
        for n in range(NETWORKS):
            inventory, traffic = network(draw, draw.randint(6, 24))
            path = work / f"inventory-{n}.txt"
            path.write_text(inventory)
            traffic_path = None
            if traffic:
                traffic_path = work / f"traffic-{n}.txt"
                traffic_path.write_text(traffic)
            cases.append((path, traffic_path))
        for inventory_path, traffic_path in cases:
            found, (pairs, no_line) = check(inventory_path, traffic_path, work)
            print(f"{inventory_path.name}: {pairs} pair records ({no_line} that no line gives) "
                  f"back as JSON and CSV, {len(found)} differ")
            failures += found
    for failure in failures[:20]:
        print("  " + failure)
    sys.exit(1 if failures else 0)


main()
