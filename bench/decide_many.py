#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""decide_many.py BUILD [RUNS]: lines a second of tfo.decide_many and of
tfo.decide_frame (and decide_columns, where pandas is installed) over the
benchmark script's million lines, against the program's bulk pipeline
(`tfo --format=json FILE` read a line at a time with json.loads), all run in
turn RUNS times (7 by default); medians, and their ratios to the pipeline.
Run it with the interpreter the module was built for (/usr/bin/python3 on
Debian)."""
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

build = pathlib.Path(sys.argv[1]).resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
sys.path.insert(0, str(build / "python"))
import tfo  # noqa: E402

here = pathlib.Path(__file__).resolve().parent
script = subprocess.run(["awk", "-v", "lines=1000000", "-f", str(here / "make_script.awk")],
                        capture_output=True, check=True).stdout
lines = script.split(b"\n")[:-1]
with tempfile.NamedTemporaryFile(suffix=".txt") as file:
    file.write(script)
    file.flush()

    def timed(call):
        def run():
            start = time.perf_counter()
            call(lines)
            return len(lines) / (time.perf_counter() - start)
        return run

    try:
        import pandas  # noqa: F401
        ways = {"decide_many": timed(tfo.decide_many), "decide_frame": timed(tfo.decide_frame),
                "decide_columns": timed(tfo.decide_columns)}
    except ImportError:
        ways = {"decide_many": timed(tfo.decide_many)}

    def pipeline():
        start = time.perf_counter()
        with subprocess.Popen([str(build / "tfo"), "--format=json", file.name],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
            for record in process.stdout:
                json.loads(record)
        return len(lines) / (time.perf_counter() - start)

    rates = {name: [] for name in [*ways, "pipeline"]}
    for _ in range(runs):
        for name, way in ways.items():
            rates[name].append(way())
        rates["pipeline"].append(pipeline())
medians = {name: statistics.median(rate) for name, rate in rates.items()}
theirs = medians.pop("pipeline")
print(f"tfo --format=json with json.loads: {theirs:,.0f} lines/s (medians of {runs} runs in turn, "
      f"{len(lines):,} lines)")
for name, ours in medians.items():
    print(f"{name}: {ours:,.0f} lines/s, {ours / theirs:.1f} times the pipeline")
