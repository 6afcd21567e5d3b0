#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""decide_frame.py BUILD [RUNS] [SCRIPT]: lines a second of tfo.decide_frame
on one thread and on four, beside the JSON pipeline that makes the same
frame from the program (`tfo --format=json SCRIPT` read by
pandas.read_json(lines=True)), over the benchmark script's million lines
(or SCRIPT's lines, as str, bytes that are no UTF-8 kept by
surrogateescape); all run in turn RUNS times (5 by default), medians, and
their ratios to the pipeline. Needs NumPy and pandas; run it with the
interpreter the module was built for (/usr/bin/python3 on Debian)."""
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

build = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.path.insert(0, str(build / "python"))
import pandas  # noqa: E402
import tfo  # noqa: E402

here = pathlib.Path(__file__).resolve().parent
if len(sys.argv) > 3:
    script = pathlib.Path(sys.argv[3]).read_bytes()
else:
    script = subprocess.run(["awk", "-v", "lines=1000000", "-f", str(here / "make_script.awk")],
                            capture_output=True, check=True).stdout
lines = script.decode(errors="surrogateescape").split("\n")
if script.endswith(b"\n"):
    lines.pop()

with tempfile.NamedTemporaryFile(suffix=".txt") as file:
    file.write("".join(line + "\n" for line in lines).encode(errors="surrogateescape"))
    file.flush()

    def frame(jobs):
        def run():
            start = time.perf_counter()
            rows = len(tfo.decide_frame(lines, jobs=jobs))
            return len(lines) / (time.perf_counter() - start), rows
        return run

    def pipeline():
        start = time.perf_counter()
        with subprocess.Popen([str(build / "tfo"), "--format=json", file.name],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
            rows = len(pandas.read_json(process.stdout, lines=True))
        return len(lines) / (time.perf_counter() - start), rows

    ways = {"decide_frame, 1 thread": frame(1), "decide_frame, 4 threads": frame(4),
            "pipeline": pipeline}
    rates = {name: [] for name in ways}
    for _ in range(runs):
        for name, way in ways.items():
            rate, rows = way()
            rates[name].append(rate)
medians = {name: statistics.median(rate) for name, rate in rates.items()}
theirs = medians.pop("pipeline")
print(f"tfo --format=json read by pandas.read_json: {theirs:,.0f} lines/s (medians of {runs} runs "
      f"in turn, {len(lines):,} lines, {rows:,} records)")
for name, ours in medians.items():
    print(f"{name}: {ours:,.0f} lines/s, {ours / theirs:.1f} times the pipeline")
