# SPDX-License-Identifier: Apache-2.0
"""Frames and columns against the tfo program: for the same lines read as one
script, the same records as `tfo --format=json`, row by row and field by
field; every form of input the frames take; bad input raises."""
import json
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile
import threading
import time

import pytest

import tfo

pandas = pytest.importorskip("pandas")
numpy = pytest.importorskip("numpy")

PROGRAM = os.environ["TFO_PROGRAM"]
CASES = pathlib.Path(os.environ["TFO_CASES"])
ROOT = CASES.parent.parent


def missing_as_none(value):
    """A frame's value as the records write it: None for every missing one."""
    return None if value is None or value is pandas.NA or value != value else value


def values(column):
    """A frame's column as the records' values."""
    return [missing_as_none(v) for v in column.tolist()]


def expect_frame_is_the_tool(frame, script: bytes, where: str, *options: str):
    """The frame row by row beside the tool's records of the script, read as
    they come: a million records are never held as objects at once."""
    names = list(tfo.RECORD_FIELDS)
    assert list(frame.columns) == names, where
    rows = 0
    with tempfile.TemporaryFile() as source:
        source.write(script)
        source.seek(0)
        with subprocess.Popen([PROGRAM, "--format=json", *options], stdin=source,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as tool:
            got_rows = frame.itertuples(index=False, name=None)
            for line in tool.stdout:
                record = json.loads(line)
                got = next(got_rows, None)
                assert got is not None, f"{where}: the tool has more records than the frame's {rows}"
                for name, value in zip(names[1:], got[1:]):
                    if missing_as_none(value) != record[name]:
                        pytest.fail(f"{where}: {name} of row {rows}: {value!r}, "
                                    f"the tool {record[name]!r}")
                rows += 1
    assert rows == len(frame), f"{where}: the tool has {rows} records, the frame {len(frame)} rows"
    return rows


def lines_of(script: bytes):
    return script.split(b"\n")[:-1] if script.endswith(b"\n") else script.split(b"\n")


def hostile_script(seed: int = 7, count: int = 3000) -> bytes:
    """Random bytes, NULs, CRs, bytes that are no UTF-8, lines of 250 to 600
    bytes, and keywords and sets shuffled into the rest ("e", which would end
    the run, apart)."""
    rng = random.Random(seed)
    words = [b"FR_AMR", b"HR_AMR", b"UMTS_AMR2", b"FR_AMR-WB", b"OFR_AMR-WB", b"GSM_EFR", b"12",
             b"10", b"1", b"0", b"99", b"x--x-x-x", b"xxxxxxxx", b"x-x-x", b"4", b"8", b"y", b"n",
             b"E", b"h", b";", b"#", b"\r", b"\x00", b"\xff", b"\xe2\x82", b"\t"]
    lines = []
    for _ in range(count):
        pick = rng.random()
        if pick < 0.1:
            line = bytes(rng.randrange(1, 256) for _ in range(rng.randrange(250, 600))).replace(
                b"\n", b" ")
        elif pick < 0.15:
            line = b" " * rng.randrange(0, 300)
        else:
            line = b" ".join(rng.choice(words) for _ in range(rng.randrange(1, 12)))
        lines.append(line)
    return b"\n".join(lines) + b"\n"


@pytest.mark.parametrize("case", sorted(CASES.glob("*.in")), ids=lambda p: p.stem)
def test_frames_are_the_records_on_every_case(case):
    lines = lines_of(case.read_bytes())
    script = b"".join(line + b"\n" for line in lines)
    expect_frame_is_the_tool(tfo.decide_frame(lines, source="<stdin>"), script, case.name)


def test_frames_are_the_records_on_the_benchmark_and_a_hostile_script():
    bench = subprocess.run(["awk", "-v", "lines=1000000", "-f", str(ROOT / "bench/make_script.awk")],
                           capture_output=True, check=True).stdout
    lines = [line.decode() for line in lines_of(bench)]
    frame = tfo.decide_frame(lines, source="<stdin>", jobs=4)
    assert expect_frame_is_the_tool(frame, bench, "benchmark script") > 800000
    one_thread = tfo.decide_frame(lines, source="<stdin>", jobs=1)
    # equals() compares a million rows in C, where assert_frame_equal takes most of a minute.
    if not (one_thread.equals(frame) and one_thread.dtypes.equals(frame.dtypes)):
        pandas.testing.assert_frame_equal(one_thread, frame)
    hostile = hostile_script()
    frame = tfo.decide_frame(lines_of(hostile), source="<stdin>", jobs=4)
    rows = expect_frame_is_the_tool(frame, hostile, "hostile script")
    assert rows > 2000 and frame["column"].max() > 254  # pieces of long lines among them


def ends_and_long_lines() -> bytes:
    """Lines about 254 bytes long, comments that go on over blank and NUL
    lines, a byte order mark, then "e" among pairs: the places where lines
    read in parts could differ from one run."""
    pair = b"FR_AMR 12 HR_AMR 10"
    lines = [b"\xef\xbb\xbf;", b"\x00 goes on", pair, b" " * 253 + b"x", b"x" * 254, b"x" * 255,
             pair + b" " * 235 + b"9", b" " * 508, b";" + b" " * 253, b" \x00 ", b"\x00x",
             b" " * 600 + pair, pair + b" #label " + b"y" * 300, b" " * 253 + b"\r", b"bad", b"; c",
             b"", b"\x00 still", pair + b"\r", b"h", b"e", pair, b"e", b"bad"]
    return b"".join(line + b"\n" for line in lines)


@pytest.mark.parametrize("which", ["ends and long lines", "hostile"])
def test_lines_in_parts_give_the_frame_of_one_run(monkeypatch, which):
    script = ends_and_long_lines() if which != "hostile" else hostile_script(seed=11, count=400)
    lines = lines_of(script)
    one = tfo.decide_frame(lines, source="<stdin>", jobs=1)
    assert expect_frame_is_the_tool(one, script, which) > 5
    for part_lines in (1, 2, 3, 5, 64):
        monkeypatch.setattr(tfo, "_PART_LINES", part_lines)
        for jobs in (1, 4):
            pandas.testing.assert_frame_equal(tfo.decide_frame(lines, source="<stdin>", jobs=jobs),
                                              one, obj=f"{part_lines} lines a part, {jobs} jobs")
    # Parts after the one where "e" ends the run are not read, but for their lines' faults.
    monkeypatch.setattr(tfo, "_PART_LINES", 1)
    with pytest.raises(ValueError, match="line end before its last byte"):
        tfo.decide_frame(["e", "x", "FR_AMR 12 HR_AMR 10\nxx"], jobs=2)


def test_a_second_thread_runs_while_lines_are_decided():
    """While the lines are decided, another Python thread counts on: the
    native call (where nothing else of Python runs, unlike NumPy's parts of
    a frame, which may let go of the lock themselves) gives the lock up. With
    a switch interval longer than the call, nothing else would take it."""
    lines = ["FR_AMR 12 HR_AMR 10", "UMTS_AMR2 1 FR_AMR x--x-x-x xxxxxxxx 4 y", "bad"] * 300000
    counted = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1
            time.sleep(0)  # gives the lock to the main thread when it asks

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    counter = threading.Thread(target=count)
    counter.start()
    try:
        for jobs in (1, 4):
            before = counted[0]
            _columns, rows, _status = tfo._tfo.record_columns(lines, False, jobs)
            assert rows == len(lines)
            assert counted[0] - before > 100, f"{jobs} jobs: the count stood still"
    finally:
        stop.set()
        counter.join()
        sys.setswitchinterval(interval)


def test_the_forms_of_input_give_the_same_frame():
    lines = ["FR_AMR 12 HR_AMR 10 #cell 7", "; a comment", "", "xx", "h",
             "UMTS_AMR2 1 FR_AMR x--x-x-x xxxxxxxx 4 y spare", "GSM_EFR 0 FR_AMR-WB 0\r\n"]
    expected = tfo.decide_frame(lines)
    assert list(expected["line"]) == [1, 4, 6, 7]  # none for comments, commands and blanks
    assert list(expected["label"]) == ["cell 7", None, None, None]
    assert list(expected["ignored"]) == ["", "", "spare", ""]
    assert expected["input"][3] == "GSM_EFR 0 FR_AMR-WB 0"
    for given in ([line.encode() for line in lines], tuple(lines), iter(lines),
                  pandas.Series(lines), pandas.DataFrame({"line": lines, "other": 0})):
        pandas.testing.assert_frame_equal(tfo.decide_frame(given), expected)
    assert list(tfo.decide_frame(lines, source="calls.txt")["source"]) == ["calls.txt"] * 4
    assert str(expected["kind"].dtype) == "category" and str(expected["l_number"].dtype) == "Int64"


def summary_counts(script: bytes):
    """The kinds' counts that `tfo --batch --summary` says on its last line."""
    done = subprocess.run([PROGRAM, "--batch", "--summary"], input=script, capture_output=True,
                          check=False)
    last = done.stderr.decode(errors="replace").splitlines()[-1]
    return {kind: int(count) for count, kind in re.findall(r"(\d+) ([a-z_]+)", last)}


@pytest.mark.parametrize("which", ["benchmark's start", "hostile"])
def test_the_kinds_count_every_row_as_the_summary_counts_the_lines(which):
    if which == "hostile":
        script = hostile_script(count=2000)
    else:
        script = subprocess.run(["awk", "-v", "lines=50000", "-f",
                                 str(ROOT / "bench/make_script.awk")],
                                capture_output=True, check=True).stdout
    frame = tfo.decide_frame(lines_of(script), source="<stdin>")
    kinds = ["immediate", "modification", "mismatch", "not_possible", "refused"]
    assert list(frame["kind"].cat.categories) == kinds
    counts = frame.groupby("kind", observed=False).size()
    assert counts.sum() == len(frame) > 1000
    summary = summary_counts(script)
    assert counts.to_dict() == {kind: summary[kind] for kind in kinds}
    assert counts["refused"] > 0


def test_a_frame_of_records_is_read_as_the_tool_reads_records():
    script = b"FR_AMR 12 HR_AMR 10\nbad words\nFR_AMR 1 UMTS_AMR2 x--x-x-x xxxxxxxx 4 y\n"
    records = subprocess.run([PROGRAM, "--format=json"], input=script, capture_output=True,
                             check=False).stdout
    frame = pandas.read_json(records.decode(), lines=True)
    got = tfo.decide_frame(frame, source="<stdin>")
    text = frame[["input", "l_type", "l_number", "l_acs", "l_scs", "l_macs", "l_om", "d_type",
                  "d_number", "d_acs", "d_scs", "d_macs", "d_om"]].to_json(orient="records",
                                                                          lines=True)
    expect_frame_is_the_tool(got, text.encode(), "records", "--input-format=json")
    assert values(got["verdict"]) == [tfo.decide("FR_AMR 12 HR_AMR 10").verdict, None,
                                      tfo.decide("FR_AMR 1 UMTS_AMR2 x--x-x-x xxxxxxxx 4 y").verdict]
    assert values(got["refusal"]) == [None, "not_supported", None]


def test_the_run_stops_at_e_and_reads_one_script():
    frame = tfo.decide_frame(["FR_AMR 12 HR_AMR 10", "e", "FR_AMR 12 HR_AMR 10"])
    assert list(frame["line"]) == [1]
    # A long line's pieces are rows of their own, at their columns.
    frame = tfo.decide_frame(["FR_AMR 12 HR_AMR 10 " + "x" * 300])
    assert list(frame["column"]) == [1, 255]


def test_columns_are_the_frame_with_numpy_or_without(monkeypatch):
    lines = [b"FR_AMR 12 HR_AMR 10", b"\xff bad", b"FR_AMR 99 HR_AMR 10", b"GSM_FR 0 GSM_EFR 0"]
    frame = tfo.decide_frame(lines)
    columns = tfo.decide_columns(lines)
    assert list(columns) == list(tfo.RECORD_FIELDS)
    for name in tfo.RECORD_FIELDS:
        assert isinstance(columns[name], numpy.ndarray)
        assert columns[name].flags.writeable, name  # a frame's own, to change as any other
        assert [None if v is None else v for v in columns[name].tolist()] == values(frame[name])
    monkeypatch.setitem(sys.modules, "numpy", None)  # as where NumPy is absent
    plain = tfo.decide_columns(lines)
    for name in tfo.RECORD_FIELDS:
        assert plain[name] == values(frame[name]), name
    assert plain["input"][1] == "\ufffd bad" and plain["note"][2] == "FR_AMR takes the numbers 0-15"


@pytest.mark.parametrize("given, error, words", [
    (["FR_AMR 12 HR_AMR 10\nxx"], ValueError, "line end before its last byte"),
    (["FR_AMR 12 HR_AMR 10", 5], TypeError, "str or bytes, not int"),
    (pandas.DataFrame({"text": ["FR_AMR 12 HR_AMR 10"]}), ValueError, "'line' column"),
    # One text is no lines: its characters would be read as lines.
    ("FR_AMR 12 HR_AMR 10\nFR_AMR 1 FR_AMR 1\n", TypeError, "not one str: .*splitlines"),
    (b"FR_AMR 12 HR_AMR 10\n", TypeError, "not one bytes: .*splitlines"),
    (bytearray(b"FR_AMR 12 HR_AMR 10"), TypeError, "not one bytearray: .*splitlines"),
])
def test_bad_input_raises(given, error, words):
    with pytest.raises(error, match=words):
        tfo.decide_frame(given)
    with pytest.raises(error, match=words):
        tfo.decide_columns(given)


@pytest.mark.parametrize("jobs, error", [(0, ValueError), (-2, ValueError), (1.5, TypeError),
                                         ("4", TypeError), (True, TypeError)])
def test_bad_jobs_raise(jobs, error):
    with pytest.raises(error, match="jobs"):
        tfo.decide_frame(["FR_AMR 12 HR_AMR 10"], jobs=jobs)


@pytest.mark.parametrize("source", [5, None, b"<lines>", ("<lines>",)])
def test_a_source_that_is_no_str_raises_type_error(source):
    for decide in (tfo.decide_frame, tfo.decide_columns):
        with pytest.raises(TypeError, match=f"source is a str, not {type(source).__name__}"):
            decide(["FR_AMR 12 HR_AMR 10"], source=source)


@pytest.mark.parametrize("jobs", [3, 10**6, 2**62, 2**64 - 1, 2**100])
def test_more_jobs_than_lines_give_the_frame_of_one(jobs):
    lines = ["FR_AMR 12 HR_AMR 10", "# x", "FR_AMR 1 FR_AMR 99"]
    pandas.testing.assert_frame_equal(tfo.decide_frame(lines, jobs=jobs),
                                      tfo.decide_frame(lines, jobs=1))


def test_an_empty_input_gives_an_empty_frame():
    frame = tfo.decide_frame([])
    assert list(frame.columns) == list(tfo.RECORD_FIELDS) and len(frame) == 0
