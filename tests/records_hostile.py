#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""records_hostile.py PROGRAM: records that would turn the run against
itself. Over-long records (a 3 MB line, a valid record with a 4 MB label, 200
MB of NULs, an unclosed quote before a million rows) are each one record_fault
naming the bound, in time linear in their size and in bounded memory, and the
run goes on; a record under the bound whose texts grow six-fold when escaped
is written whole; a record never runs on into the next file."""
import csv
import io
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

program = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp()
failures = []
PAIR = '{"l_type":"FR_AMR","l_number":12,"d_type":"HR_AMR","d_number":10}\n'
# Address space for the run: far less than the inputs, far more than the
# bound on one record needs; a sanitizer's shadow memory takes no limit.
LIMIT = None if os.environ.get("TFO_SANITIZED") else 256 << 20


def limited():
    if LIMIT is not None:
        resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def run(arguments, data=None, path=None):
    started = time.monotonic()
    source = open(path, "rb") if path else subprocess.DEVNULL
    result = subprocess.run([program, *arguments], input=data, stdin=None if data else source,
                            capture_output=True, preexec_fn=limited, cwd=work)
    if path:
        source.close()
    return result, time.monotonic() - started


def write(name, data):
    """The file in the run's folder; its name as the run is given it."""
    with open(os.path.join(work, name), "wb") as file:
        file.write(data)
    return name


def records(result):
    return [json.loads(line) for line in result.stdout.decode().splitlines()]


def expect_bound(name, result, count, location):
    """One fault naming the bound at location, then the pair after it."""
    got = records(result)
    err = result.stderr.decode()
    if result.returncode != 0 or len(got) != count or got[0]["refusal"] != "record_fault" or \
            f"{location}: note: the record is longer than 1 MiB" not in err or \
            len(got[0]["input"]) > 4096 or got[-1]["kind"] != "immediate" or "records read" not in err:
        failures.append(f"{name}: status {result.returncode}, {len(got)} records, {err[:300]!r}")


# A 3 MB line, a valid record with a 4 MB label, then a pair.
big = write("big.json", b"x" * 3000000 + b"\n" + PAIR.encode())
result, _ = run(["--input-format=json", "--format=json", "--summary", big])
expect_bound("a 3 MB line", result, 2, "big.json:1")
label = write("label.json", ('{"l_type":"FR_AMR","l_number":12,"d_type":"HR_AMR","d_number":10,'
                             '"label":"' + "y" * 4000000 + '"}\n' + PAIR).encode())
result, _ = run(["--input-format=json", "--format=csv", "--summary", label])
lines = list(csv.reader(io.StringIO(result.stdout.decode())))
if len(lines) != 3 or "label.json:1: note: the record is longer than 1 MiB" not in result.stderr.decode():
    failures.append(f"a 4 MB label: {len(lines)} lines, {result.stderr[:300]!r}")

# Under the bound, texts that grow six-fold when escaped: written whole.
control = "".join(chr(c) for c in range(1, 32) if c != 10) * 5000  # any byte but a line end
grown = write("grown.json", ('{"l_type":"FR_AMR","l_number":12,"d_type":"HR_AMR","d_number":10,'
                             '"label":' + json.dumps(control) + "}\n" + PAIR).encode())
result, _ = run(["--input-format=json", "--format=json", grown])
got = records(result)
if len(got) != 2 or got[0]["label"] != control or got[1]["kind"] != "immediate":
    failures.append(f"a label of control bytes: {len(got)} records, {result.stderr[:200]!r}")

# The bound is on the record, not on its line end: a record of exactly 1 MiB
# is read whole after LF or CR LF (and at a file's end), one byte more is the
# fault; in JSON and in CSV.
for form, head in (("json", ""), ("csv", "l_type,l_number,d_type,d_number,label\n")):
    start = '{"l_type":"FR_AMR","l_number":12,"d_type":"HR_AMR","d_number":10,"label":"' \
        if form == "json" else "FR_AMR,12,HR_AMR,10,"
    end = '"}' if form == "json" else ""
    for extra, kinds in ((0, ["immediate", "immediate"]), (1, ["refused", "immediate"])):
        record = start + "z" * ((1 << 20) + extra - len(start) - len(end)) + end
        for line_end in ("\n", "\r\n"):
            name = write(f"edge.{form}", (head + record + line_end + PAIR).encode()
                         if form == "json" else (head + record + line_end + "GSM_FR,1,GSM_FR,1").encode())
            result, _ = run([f"--input-format={form}", "--format=json", name])
            got = [r["kind"] for r in records(result)]
            if got != kinds:
                failures.append(f"a {form} record of 1 MiB and {extra} byte(s) before "
                                f"{line_end!r}: kinds {got}, {result.stderr[:200]!r}")
        name = write(f"last.{form}", (head + record).encode())
        got = [r["kind"] for r in records(run([f"--input-format={form}", "--format=json", name])[0])]
        if got != kinds[:1]:
            failures.append(f"a {form} record of 1 MiB and {extra} byte(s) at the end: kinds {got}")

# 200 MB of NULs as JSON, and 50 MB: one fault each, and the time in proportion.
times = {}
for megabytes in (50, 200):
    zeros = write(f"zeros{megabytes}", b"\0" * (megabytes << 20) + b"\n" + PAIR.encode())
    result, times[megabytes] = run(["--input-format=json", "--format=json", "--summary", zeros])
    expect_bound(f"{megabytes} MB of NULs", result, 2, f"zeros{megabytes}:1")
    os.remove(os.path.join(work, zeros))
if times[200] > 8 * times[50] + 1:
    failures.append(f"NULs: {times[50]:.2f} s for 50 MB, {times[200]:.2f} s for 200 MB")

# An unclosed quote followed by rows: one fault up to the bound, the rest of
# its file skipped, in time linear in the rows; the next file read afresh.
for rows in (250000, 1000000):
    text = ("l_type,l_number,d_type,d_number,label\nFR_AMR,12,HR_AMR,10,\"open\n" +
            "FR_AMR,12,HR_AMR,10,x\n" * rows)
    unclosed = write("unclosed.csv", text.encode())
    after = write("after.csv", b"l_type,l_number,d_type,d_number\nFR_AMR,12,HR_AMR,10\n")
    result, times[rows] = run(["--input-format=csv", "--format=json", "--summary", unclosed, after])
    expect_bound(f"an unclosed quote before {rows} rows", result, 2, "unclosed.csv:2")
if times[1000000] > 8 * times[250000] + 1:
    failures.append(f"unclosed quote: {times[250000]:.2f} s, then {times[1000000]:.2f} s")

# At the end of a file: a last line without a line end is a whole record; an
# unclosed quote is a fault of that file alone.
first = write("k1.csv", b"l_type,l_number,d_type,d_number\nFR_AMR,12,HR_AMR,10")
second = write("k2.csv", b"d_type,d_number,l_type,l_number\nFR_AMR,1,HR_AMR,10\n")
open_end = write("open.csv", b"l_type,l_number,d_type,d_number,label\nFR_AMR,12,HR_AMR,10,\"to the end\n")
result, _ = run(["--input-format=csv", "--format=json", first, open_end, second])
got = records(result)
shape = [(r["source"], r["line"], r["input"], r["refusal"]) for r in got]
expected = [("k1.csv", 2, "FR_AMR 12 HR_AMR 10", None),
            ("open.csv", 2, 'FR_AMR,12,HR_AMR,10,"to the end', "record_fault"),
            ("k2.csv", 2, "HR_AMR 10 FR_AMR 1", None)]
if shape != expected:
    failures.append(f"records at the ends of files: {shape!r}")
json_first = write("j1.json", PAIR.rstrip("\n").encode())
json_second = write("j2.json", PAIR.replace("12", "1").encode())
result, _ = run(["--input-format=json", "--format=json", json_first, json_second])
if [(r["source"], r["input"]) for r in records(result)] != [
        ("j1.json", "FR_AMR 12 HR_AMR 10"), ("j2.json", "FR_AMR 1 HR_AMR 10")]:
    failures.append(f"JSON records at the ends of files: {result.stdout[:300]!r}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(failures)} failures" if failures else "hostile records are each refused alone, within bounds")
sys.exit(1 if failures else 0)
