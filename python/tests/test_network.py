# SPDX-License-Identifier: Apache-2.0
"""tfo.network against tfo --network: the same records in frames, a frame's
inventory read as its text, the CSV records' line fields those of tfo's own
records of each pair's line, and bad lines said."""
import csv
import io
import json
import os
import pathlib
import subprocess

import pytest

import tfo

pandas = pytest.importorskip("pandas")

PROGRAM = os.environ["TFO_PROGRAM"]
ROOT = pathlib.Path(os.environ["TFO_CASES"]).parent.parent
EXAMPLE = (ROOT / "examples/network.txt").read_text()


def tool(*arguments: str, stdin: str = "") -> subprocess.CompletedProcess:
    return subprocess.run([PROGRAM, *arguments], input=stdin.encode(), capture_output=True,
                          check=False)


def generated_network(folder: pathlib.Path):
    """A made-up inventory of 300 names over 40 configurations, and 900 lines of traffic."""
    subprocess.run(["python3", str(ROOT / "bench/make_inventory.py"), "300", "40", "900"],
                   cwd=folder, stdout=(folder / "inventory.txt").open("w"), check=True)
    # Explicit sides beside the AMR-WB ones: pairs that no console line gives.
    with (folder / "inventory.txt").open("a") as inventory:
        inventory.write("gsm-x GSM_EFR -------- -------- 1 n calls=7.25\n"
                        "hr-x HR_AMR ---x-x-x ---x-x-x 3 y calls=0.5\n")
    return (folder / "inventory.txt").read_text(), (folder / "traffic.txt").read_text()


def same(value, expected):
    """A frame's value and a record's: None for null, numbers by their value."""
    if value is None or value is pandas.NA or (isinstance(value, float) and value != value):
        return expected is None
    return value == expected and (isinstance(value, str) == isinstance(expected, str))


@pytest.mark.parametrize("which", ["example", "generated with traffic"])
def test_the_frames_are_the_tools_records(which, tmp_path):
    inventory, traffic = (EXAMPLE, None) if which == "example" else generated_network(tmp_path)
    arguments = ["--network", "-", "--format=json", "--limit", "7"]
    if traffic is not None:
        (tmp_path / "traffic.txt").write_text(traffic)
        arguments += ["--traffic", str(tmp_path / "traffic.txt")]
    done = tool(*arguments, stdin=inventory)
    assert done.returncode == 0, done.stderr
    records = [json.loads(line) for line in done.stdout.splitlines()]
    header = tool(*[a.replace("=json", "=csv") for a in arguments],
                  stdin=inventory).stdout.decode().splitlines()[0].split(",")
    report = tfo.network(inventory, traffic, limit=7)
    assert not report.faulty and report.messages == ""
    for kind, frame in (("pair", report.pairs), ("change", report.changes),
                        ("step", report.steps), ("name", report.names)):
        of_kind = [r for r in records if r["record"] == kind]
        assert len(frame) == len(of_kind) > 0, kind
        # Its columns: the fields its records have, in the records' order.
        fields = {k for r in of_kind for k in r} - {"record"}
        assert list(frame.columns) == [f for f in header if f in fields], kind
        rows = frame.astype(object).to_dict("records")
        for row, record in zip(rows, of_kind):
            for field in frame.columns:
                value = "<inventory>" if field == "source" else record.get(field)
                assert same(row[field], value), (kind, record.get("input"), field, row[field],
                                                 record.get(field))
    summary = next(r for r in records if r["record"] == "summary")
    assert report.summary == {k: v for k, v in summary.items() if k != "record"}
    assert list(report.summary) == [k for k in summary if k != "record"]
    # The library's columns: categoricals, nullable integers, float calls.
    assert str(report.pairs["l_number"].dtype) == "Int64"
    for field in ("verdict", "kind", "l_acs", "local_names", "distant_names"):
        assert str(report.pairs[field].dtype) == "category", field
    for frame in (report.changes, report.steps, report.names):
        assert str(frame["changes"].dtype) == "Int64"
        assert str(frame["tfo_calls_gained"].dtype) == "float64"
    assert str(report.names["lost_calls"].dtype) == "float64"
    no_line = report.pairs[report.pairs["note"].notna()]
    assert len(no_line) > 0 and no_line["d_number"].notna().all()
    if which == "example":
        assert len(report.pairs) == 18 * 18
        assert set(report.pairs["source"]) == {"<inventory>"}


def test_a_frame_is_read_as_the_inventory_it_holds():
    frame = pandas.DataFrame({
        "name": ["north-1", "south-1", "east-1", "wb-1"],
        "type": ["FR_AMR", "HR_AMR", "FR_AMR", "UMTS_AMR-WB"],
        "number": [12, 10, None, 2],
        "acs": [None, None, "x--x-x-x", None], "scs": [None, None, "xxxxxxxx", None],
        "macs": [None, None, 4, None], "om": [None, None, "y", None],
        "calls": [30, 20, 1, 15]})
    text = ("north-1 FR_AMR 12 calls=30\nsouth-1 HR_AMR 10 calls=20\n"
            "east-1 FR_AMR x--x-x-x xxxxxxxx 4 y\nwb-1 UMTS_AMR-WB 2 calls=15\n")
    from_frame, from_text = tfo.network(frame), tfo.network(text)
    pandas.testing.assert_frame_equal(from_frame.pairs, from_text.pairs)
    pandas.testing.assert_frame_equal(from_frame.steps, from_text.steps)
    traffic = pandas.DataFrame({"local": ["north-1", "east-1"], "distant": ["south-1", "north-1"],
                                "calls": [50, 7]})
    with_traffic = tfo.network(frame, traffic, limit=1)
    assert with_traffic.summary["calls"] == 57
    assert with_traffic.pairs["calls"].sum() == 57
    assert len(with_traffic.changes) <= 1
    # A float's shortest decimal form, to a millionth: a third of a call is 0.333333.
    thirds = frame.assign(calls=[1 / 3, 2 / 3, 1.0, 0.1])
    assert tfo.network(thirds).summary["calls"] == 2.1  # 0.333333 + 0.666667 + 1 + 0.1
    # An infinite float is a bad line that quotes it, as a text's would be.
    endless = tfo.network(frame.assign(calls=[float("inf"), 2.0, 1.0, 1.0]))
    assert endless.faulty and len(endless.pairs) == 9
    assert endless.messages.splitlines()[0] == '<inventory>:2: error: "inf" is no number of calls'
    # A line end in a cell is a bad row shown as a name from outside is, and
    # every message names the row given (the header is line 1).
    broken = frame.assign(name=["north\n1", "south-1", "east-1", "wb-1"],
                          type=["FR_AMR", "HR_AMR\n", "FR_AMR", "UMTS-AMR-WB"],
                          calls=["30", "20", "1\r\n", 15])
    assert [line for line in broken.pipe(tfo.network).messages.splitlines()
            if ": error: " in line] == [
        '<inventory>:2: error: "north?1" is no name',
        '<inventory>:3: error: unknown codec type',
        '<inventory>:4: error: the line is no named configuration: "1??" is more than one word',
        '<inventory>:5: error: unknown codec type']
    crossed = traffic.assign(local=["north-1", "east\n1"], calls=[50, "7\n"])
    assert [line for line in tfo.network(frame, crossed).messages.splitlines()
            if ": error: " in line] == ['<traffic>:3: error: "east?1" names no configuration '
                                        'of the inventory']


def test_csv_records_hold_the_tools_records_of_each_pairs_line():
    done = tool("--network", "-", "--format=csv", "--limit", "1", stdin=EXAMPLE)
    rows = list(csv.DictReader(io.StringIO(done.stdout.decode(), newline="")))
    pairs = [row for row in rows if row["record"] == "pair"]
    assert len(pairs) == 18 * 18 and {r["record"] for r in rows} == {"pair", "summary", "name",
                                                                       "change", "step"}
    # Those of an explicit local side beside an AMR-WB side have no line.
    lined = [row for row in pairs if row["l_number"] or not row["d_type"].endswith("-WB")]
    assert 0 < len(lined) < len(pairs)
    own = tool("--format=csv", stdin="".join(row["input"] + "\n" for row in lined))
    theirs = list(csv.DictReader(io.StringIO(own.stdout.decode(), newline="")))
    assert len(theirs) == len(lined)
    for row, record in zip(lined, theirs):
        for field, value in record.items():
            if field not in ("source", "line"):
                assert row[field] == value, (row["input"], field)


def test_bad_lines_are_said_and_the_rest_reported():
    report = tfo.network("a FR_AMR 12\nFR_AMR FR_AMR 1\nb FR_AMR 99\n",
                         "a a 1\na nobody 2\n")
    assert report.faulty and len(report.pairs) == 1
    assert report.messages.splitlines()[0] == '<inventory>:2: error: "FR_AMR" is no name'
    assert "<inventory>:3: note: FR_AMR takes the numbers 0-15" in report.messages
    assert '<traffic>:2: error: "nobody" names no configuration of the inventory' in report.messages
    # jobs as decide_frame takes it, up to 256; None for every processor.
    for jobs, error, words in ((0, ValueError, "jobs is at least 1, not 0"),
                               (257, ValueError, "jobs is 1 to 256, not 257"),
                               (2**100, ValueError, f"jobs is 1 to 256, not {2**100}"),
                               (True, TypeError, "jobs is an int or None, not bool")):
        with pytest.raises(error, match=words):
            tfo.network("a FR_AMR 12\n", jobs=jobs)
    assert tfo.network("a FR_AMR 12\nb HR_AMR 10\n", jobs=None).changes.equals(
        tfo.network("a FR_AMR 12\nb HR_AMR 10\n", jobs=1).changes)
    with pytest.raises(TypeError, match="the inventory is str or bytes, not list"):
        tfo.network(["a FR_AMR 12"])
    with pytest.raises(TypeError, match="the traffic is str or bytes, not int"):
        tfo.network("a FR_AMR 12\n", 5)


@pytest.mark.parametrize("limit, error, words", [
    (0, ValueError, "limit is 1 to 1000000, not 0"),
    (-3, ValueError, "limit is 1 to 1000000, not -3"),
    (1000001, ValueError, "limit is 1 to 1000000, not 1000001"),
    (2**70, ValueError, "limit is 1 to 1000000, not 1180591620717411303424"),
    (True, TypeError, "limit is an int, not bool"),
    (1.5, TypeError, "limit is an int, not float"),
    ("3", TypeError, "limit is an int, not str"),
])
def test_a_limit_outside_the_tools_range_is_refused_as_the_tool_refuses_it(limit, error, words):
    with pytest.raises(error, match=words):
        tfo.network(EXAMPLE, limit=limit)
    if error is ValueError and isinstance(limit, int) and limit < 2**31:
        assert b"is not a number from 1 to 1000000" in tool("--network", "-", "--limit",
                                                            str(limit), stdin=EXAMPLE).stderr


@pytest.mark.parametrize("limit", [1, 1000000])
def test_the_limits_bounds_give_the_tools_changes(limit):
    records = [json.loads(line) for line in tool("--network", "-", "--format=json", "--limit",
                                                 str(limit), stdin=EXAMPLE).stdout.splitlines()]
    report = tfo.network(EXAMPLE, limit=limit)
    for kind, frame in (("change", report.changes), ("step", report.steps)):
        assert list(frame["pair_line"]) == [r["pair_line"] for r in records if r["record"] == kind]
    assert len(report.changes) == (1 if limit == 1 else
                                   len([r for r in records if r["record"] == "change"]))


def test_the_pairs_frame_read_back_as_records_gives_each_pair_again():
    # Pairs that no console line gives among them: decided from their fields.
    pairs = tfo.network(EXAMPLE).pairs
    back = tfo.decide_frame(pairs)
    fields = [f for f in back.columns if f != "source"]
    as_values = [frame[fields].astype(object).where(frame[fields].notna(), None).values.tolist()
                 for frame in (pairs, back)]
    assert as_values[0] == as_values[1]
    assert back["note"].notna().sum() == 16 and back["accepted"].all()
