#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""decide_many.py BUILD [RUNS]: lines a second of tfo.decide_many over the
benchmark script's million lines, against the program's bulk pipeline
(`tfo --format=json FILE` read a line at a time with json.loads), the two
run in turn RUNS times (7 by default); medians, and their ratio. Run it with
the interpreter the module was built for (/usr/bin/python3 on Debian)."""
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

    def module():
        start = time.perf_counter()
        tfo.decide_many(lines)
        return len(lines) / (time.perf_counter() - start)

    def pipeline():
        start = time.perf_counter()
        with subprocess.Popen([str(build / "tfo"), "--format=json", file.name],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
            for record in process.stdout:
                json.loads(record)
        return len(lines) / (time.perf_counter() - start)

    ours, theirs = [], []
    for _ in range(runs):
        ours.append(module())
        theirs.append(pipeline())
a, b = statistics.median(ours), statistics.median(theirs)
print(f"decide_many: {a:,.0f} lines/s; tfo --format=json with json.loads: {b:,.0f} lines/s; "
      f"ratio {a / b:.1f} (medians of {runs} paired runs, {len(lines):,} lines)")
