# SPDX-License-Identifier: Apache-2.0
"""The Python module against the tfo program: the same verdicts, sets and
refusals as its records, on every end-to-end case and on the benchmark
script; many threads at once; bad input raises and never crashes."""
import html.parser
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import threading

import pytest

import tfo

PROGRAM = os.environ["TFO_PROGRAM"]
CASES = pathlib.Path(os.environ["TFO_CASES"])
ROOT = CASES.parent.parent
COMPARED = ("accepted", "refusal", "l_type", "l_number", "l_acs", "l_scs", "l_macs", "l_om",
            "d_type", "d_number", "d_acs", "d_scs", "d_macs", "d_om", "verdict", "kind", "text",
            "iACS", "oACS", "cSCS", "verdict_line", "note")


def pieces(data: bytes):
    """The lines as the console reads them (up to a line end, 254 bytes at
    most), each with its line number and the column where it starts."""
    at, line, column = 0, 1, 1
    while at < len(data):
        end = data.find(b"\n", at, at + 254)
        end = min(len(data), at + 254) if end < 0 else end + 1
        yield (line, column), data[at:end]
        if data[end - 1:end] == b"\n":
            line, column = line + 1, 1
        else:
            column += end - at
        at = end


def records_of(data: bytes):
    """The tool's records of the data, one at a time as it writes them."""
    with tempfile.TemporaryFile() as source:
        source.write(data)
        source.seek(0)
        with subprocess.Popen([PROGRAM, "--format=json"], stdin=source, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL) as tool:
            for line in tool.stdout:
                yield json.loads(line)


def expect_agreement(data: bytes, where: str):
    places = dict(pieces(data))
    # A batch run passes over a byte order mark at the start of its input.
    if places and places[1, 1].startswith(b"\xef\xbb\xbf"):
        places[1, 1] = places[1, 1][3:]
    read = list(places.values())
    outcome_at = dict(zip(places, tfo.decide_many(read)))
    count = 0
    for record in records_of(data):
        count += 1
        piece = places[record["line"], record["column"]]
        outcome = outcome_at[record["line"], record["column"]]
        mine = tfo.to_records([outcome])[0]
        for field in COMPARED:
            assert mine[field] == record[field], (where, record["line"], field)
        # Texts as the records hold them, bytes that are no UTF-8 each a U+FFFD.
        for field in ("message", "input", "ignored", "label", "note"):
            assert mine[field] == record[field], (where, record["line"], field)
        if isinstance(outcome, tfo.Decision):
            assert outcome.kind is tfo.Kind(record["kind"])
            assert outcome.verdict_line == record["verdict_line"] == tfo.decide(piece).verdict_line
    return count


@pytest.mark.parametrize("case", sorted(CASES.glob("*.in")), ids=lambda p: p.stem)
def test_agrees_with_the_records_on_every_case(case):
    expect_agreement(case.read_bytes(), case.name)


def test_agrees_with_the_records_on_the_benchmark_script():
    script = subprocess.run(["awk", "-v", "lines=1000000", "-f", str(ROOT / "bench/make_script.awk")],
                            capture_output=True, check=True).stdout
    assert expect_agreement(script, "benchmark script") > 800000


def test_a_decision():
    d = tfo.decide("FR_AMR 12 HR_AMR 10")
    assert (d.verdict, d.kind, d.accepted, d.refusal) == (
        "amr_fr_hr_matching", tfo.Kind.IMMEDIATE, True, None)
    assert d.text == "Immediate TFO on iACS; FR-HR Matching; no further optimisation\n\n"
    assert d.verdict_line == "Immediate TFO on iACS; FR-HR Matching; no further optimisation"
    assert (d.l_type, d.l_number, d.l_acs, d.l_macs, d.l_om) == ("FR_AMR", 12, "-x--xx-x", 4, "n")
    assert d.l_acs_modes == ["10.2", "6.70", "5.90", "4.75"]
    assert (d.iACS, d.cSCS_modes) == ("----xx-x", ["6.70", "5.90", "4.75"])
    assert d.table.startswith("\n\tFR_AMR") and d.table.endswith("4.75\tx\tx\tx\tx\tx\tx\tx\n")
    assert d.explain()[0].startswith("pair: FR_AMR with HR_AMR")
    assert d.explain()[-1] == "verdict: " + d.verdict_line
    wide = tfo.decide(b"UMTS_AMR-WB 3 UMTS_AMR-WB 5")
    assert (wide.l_acs, wide.l_acs_modes) == ("-xxxx", ["15.85", "12.65", "8.85", "6.60"])
    assert (wide.iACS, wide.iACS_modes) == ("--xxx", ["12.65", "8.85", "6.60"])
    gsm = tfo.decide("GSM_FR 1 GSM_FR 1")
    assert (gsm.iACS, gsm.table, gsm.l_number) == (None, "", 1)


def test_lines_that_are_no_pair():
    refused = tfo.read_line("FR_AMR 16 FR_AMR 1")
    assert (refused.line_kind, refused.accepted, refused.refusal) == (
        "refused", False, "local_preferred_not_allowed")
    assert refused.message == "ERROR in local Codec Type: This Preferred Configuration is not allowed "
    assert refused.l_type is None and refused.l_acs is None
    with pytest.raises(tfo.RefusedLine) as raised:
        tfo.decide("FR_AMR 16 FR_AMR 1")
    assert isinstance(raised.value, ValueError)
    assert (raised.value.refusal, raised.value.message) == (refused.refusal, refused.message)
    for text, kind in (("; note", "comment"), ("e", "exit"), ("h", "help")):
        assert tfo.read_line(text).line_kind == kind
        with pytest.raises(tfo.RefusedLine) as raised:
            tfo.decide(text)
        assert raised.value.refusal is None and kind in raised.value.message
    assert {r for r, _ in tfo.REFUSALS} >= {"not_supported", "distant_hr_top_modes"}


def test_values_are_immutable_and_compare():
    d = tfo.decide("FR_AMR 11 FR_AMR 13")
    with pytest.raises(AttributeError):
        d.verdict = "x"
    with pytest.raises(AttributeError):
        d.anything = 1
    assert d == tfo.decide("FR_AMR 11 FR_AMR 13") and d != tfo.decide("FR_AMR 11 FR_AMR 12")
    assert len({d, tfo.decide("FR_AMR 11 FR_AMR 13")}) == 1
    assert repr(d) == "tfo.Decision('FR_AMR 11 FR_AMR 13', verdict='amr_then_optimisation')"
    assert tfo.read_line("x") == tfo.read_line("x") != tfo.read_line("y")


def test_any_bytes_and_bad_input():
    for line in (b"\xff\xfe 1 FR_AMR 1", b"FR_AMR 1\0 FR_AMR 1", b"x" * 100000, "FR_AMR \udcff 1",
                 "", b"\r\n", "FR_AMR 1 FR_AMR 1\r\n"):
        outcome = tfo.decide_many([line])[0]
        assert outcome == tfo.read_line(line) or isinstance(outcome, tfo.Decision)
    assert tfo.read_line(b"\xff 1 FR_AMR 1").input == b"\xff 1 FR_AMR 1"
    assert tfo.read_line("FR_AMR 1 FR_AMR 1\n").input == "FR_AMR 1 FR_AMR 1"
    for bad in (None, 12, 1.5, ["FR_AMR 1 FR_AMR 1"]):
        with pytest.raises(TypeError):
            tfo.decide(bad)
        with pytest.raises(TypeError):
            tfo.decide_many(["FR_AMR 1 FR_AMR 1", bad])
    with pytest.raises(TypeError):
        tfo.decide_many(None)
    # One text is no lines: its characters would be read as lines.
    for text in ("FR_AMR 1 FR_AMR 1\nFR_AMR 12 HR_AMR 10", b"FR_AMR 1 FR_AMR 1", bytearray(b"e")):
        with pytest.raises(TypeError, match=f"not one {type(text).__name__}: .*splitlines"):
            tfo.decide_many(text)
    with pytest.raises(ValueError):
        tfo.suggest("FR_AMR 1 FR_AMR 1", sides="left")
    with pytest.raises(ValueError):
        tfo.suggest("FR_AMR 1 FR_AMR 1", limit=-1)
    with pytest.raises(tfo.RefusedLine):
        tfo.suggest("FR_AMR 16 FR_AMR 1")
    with pytest.raises(ValueError):
        tfo.run_console("", format="xml")
    # One line end at the end is not read; one before it is a second line.
    for two in ("FR_AMR 1 FR_AMR 1\nFR_AMR 1 FR_AMR 1", b"a\n\n", "FR_AMR 1 FR_AMR 1\n\r"):
        with pytest.raises(ValueError, match="line end"):
            tfo.decide(two)
        with pytest.raises(ValueError, match="line end"):
            tfo.decide_many(["FR_AMR 1 FR_AMR 1", two])
        with pytest.raises(ValueError, match="line end"):
            tfo.read_line(two)
    # A CR elsewhere is read as the console reads it: a blank.
    assert tfo.decide("FR_AMR\r1 FR_AMR 1").verdict == tfo.decide("FR_AMR 1 FR_AMR 1").verdict


def test_suggestions_are_those_of_the_program():
    line = "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"
    found = tfo.suggest(line, sides="distant", limit=3)
    done = subprocess.run([PROGRAM, "--suggest=distant", "--limit=3", "--format=json"],
                          input=(line + "\n").encode(), capture_output=True, check=True)
    records = [json.loads(r) for r in done.stdout.splitlines()]
    assert [(s.line, s.changed, s.changes, s.sides_changed, s.verdict, s.kind.value)
            for s in found] == [(r["suggestion"], r["changed"], r["changes"], r["sides_changed"],
                                 r["suggested_verdict"], r["suggested_kind"]) for r in records]
    assert tfo.suggest("FR_AMR 1 FR_AMR 1") == []


def test_the_console_in_memory_is_the_program():
    for case in ("help_examples", "batch_mixed", "json_bytes"):
        data = (CASES / f"{case}.in").read_bytes()
        for options, arguments in (({}, []), ({"batch": True}, ["--batch"]),
                                   ({"format": "json"}, ["--format=json"])):
            done = subprocess.run([PROGRAM, *arguments], input=data, capture_output=True,
                                  check=False)
            assert tfo.run_console(data, **options) == (done.stdout, done.stderr, done.returncode)
    text = tfo.run_console("FR_AMR 1 FR_AMR 1\nbad\n", batch=True, strict=True)
    assert text.status == 65
    assert text.stderr.startswith(
        "<stdin>:2: ERROR! This combination of parameters is not supported by this program\n")
    explained = tfo.run_console("FR_AMR 11 FR_AMR 13\n", explain=True)
    assert "\nWhy:\n" in explained.stdout


def test_many_threads_give_what_one_gives():
    script = (CASES / "json_mixed.in").read_bytes().split(b"\n") * 200
    alone = tfo.to_records(tfo.decide_many(script))
    results = [None] * 8

    def work(i):
        results[i] = tfo.to_records(tfo.decide_many(script))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(result == alone for result in results)


def test_the_module_tells_what_it_knows():
    done = subprocess.run([PROGRAM, "--version"], capture_output=True, check=True, text=True)
    assert done.stdout.splitlines()[0] == f"tfo {tfo.__version__}"
    assert len(tfo.CODEC_TYPES) == 12 and "UMTS_AMR-WB" in tfo.CODEC_TYPES
    assert len(tfo.VERDICTS) == 22 and tfo.VERDICTS[-1].id == "not_possible"
    assert tfo.VERDICTS[-1].kind is tfo.Kind.NOT_POSSIBLE
    assert [k.value for k in tfo.Kind] == ["immediate", "modification", "mismatch", "not_possible"]
    assert tfo.decide.__doc__ and "RefusedLine" in tfo.decide.__doc__


def test_records_make_a_data_frame():
    pandas = pytest.importorskip("pandas")
    outcomes = tfo.decide_many(["FR_AMR 12 HR_AMR 10", "bad", "GSM_FR 1 GSM_EFR 1"])
    frame = pandas.DataFrame(tfo.to_records(outcomes))
    assert list(frame.columns) == list(tfo.RECORD_FIELDS)
    assert list(frame["kind"]) == ["immediate", "refused", "not_possible"]
    assert list(frame["refusal"]) == [None, "not_supported", None]


def test_the_names_are_the_records_names():
    """RECORD_FIELDS and the kinds' values come from the library: they are the
    names tfo writes, and the outcomes' fields are named by them."""
    done = subprocess.run([PROGRAM, "--format=csv"], capture_output=True, check=False,
                          input=b"FR_AMR 12 HR_AMR 10\nbad\nGSM_FR 1 GSM_EFR 1 #x\n")
    assert done.stdout.split(b"\r\n")[0].decode().split(",") == list(tfo.RECORD_FIELDS)
    done = subprocess.run([PROGRAM, "--format=json"], capture_output=True, check=False,
                          input=b"FR_AMR 12 HR_AMR 10\nbad\n")
    records = [json.loads(line) for line in done.stdout.splitlines()]
    assert [list(r) for r in records] == [list(tfo.RECORD_FIELDS)] * 2
    assert records[1]["kind"] == tfo.LineKind.REFUSED.value
    decision = tfo.decide("FR_AMR 12 HR_AMR 10")
    placed = ["source", "line", "column"]  # where the line stands, which no outcome knows
    assert [name for name in tfo.RECORD_FIELDS if not hasattr(decision, name)] == placed
    assert [k.value for k in tfo.LineKind] == ["comment", "exit", "help", "refused", "accepted"]


@pytest.mark.parametrize("item", [1, "FR_AMR 12 HR_AMR 10", None, {"kind": "immediate"}])
def test_records_of_what_is_no_outcome_raise_type_error(item):
    with pytest.raises(TypeError, match="Decision and Line"):
        tfo.to_records([item])


def test_records_are_as_complete_as_the_tools():
    outcomes = tfo.decide_many(["FR_AMR 12 HR_AMR 10 spare #cell-7", "FR_AMR 99 HR_AMR 10",
                                "; a comment"])
    records = tfo.to_records(outcomes, source="calls.csv")
    assert [list(r) for r in records] == [list(tfo.RECORD_FIELDS)] * 3
    first, refused, comment = records
    assert (first["source"], first["line"], first["column"], first["label"]) == ("calls.csv", 1, 1, None)
    assert (first["ignored"], first["note"], first["kind"]) == ("spare #cell-7", None, "immediate")
    assert tfo.decide("FR_AMR 12 HR_AMR 10 #  cell 7").label == "cell 7"
    assert tfo.decide("FR_AMR 12 HR_AMR 10 #  cell 7").ignored == ""
    assert (refused["line"], refused["refusal"], refused["note"]) == (
        2, "local_preferred_not_allowed", "FR_AMR takes the numbers 0-15")
    assert (comment["accepted"], comment["ignored"], comment["note"]) == (False, "", None)
    assert tfo.to_records(outcomes[:1])[0]["source"] == "<lines>"
    with pytest.raises(TypeError, match="source is a str, not int"):
        tfo.to_records(outcomes, source=5)
    # What the tool writes for the same lines, field by field.
    done = subprocess.run([PROGRAM, "--format=json"], capture_output=True, check=False,
                          input=b"FR_AMR 12 HR_AMR 10 spare #cell-7\nFR_AMR 99 HR_AMR 10\n")
    tool = [json.loads(line) for line in done.stdout.splitlines()]
    for mine, theirs in zip(records, tool):
        assert {k: v for k, v in mine.items() if k != "source"} == {
            k: v for k, v in theirs.items() if k != "source"}


def test_strict_decisions_refuse_ignored_words():
    assert tfo.decide("FR_AMR 12 HR_AMR 10 spare").ignored == "spare"
    assert tfo.decide("FR_AMR 12 HR_AMR 10", strict=True).verdict == "amr_fr_hr_matching"
    with pytest.raises(ValueError, match="ignored: 'spare'"):
        tfo.decide("FR_AMR 12 HR_AMR 10 spare", strict=True)
    assert tfo.decide(b"FR_AMR 12 HR_AMR 10 \xff").ignored == b"\xff"
    # Words past the 254 bytes a line is read by are not read: strict says so.
    long_line = "FR_AMR 12 HR_AMR 10" + " " * 240 + "spare"
    assert tfo.decide(long_line).verdict == "amr_fr_hr_matching"
    with pytest.raises(ValueError, match="longer than 254 bytes: 'spare' is not read"):
        tfo.decide(long_line, strict=True)
    assert tfo.decide("FR_AMR 12 HR_AMR 10" + " " * 300 + "\n", strict=True).ignored == ""


def test_enumerations_are_the_records_words():
    assert [k.value for k in tfo.LineKind] == ["comment", "exit", "help", "refused", "accepted"]
    assert tfo.read_line("FR_AMR 1 FR_AMR 1").line_kind is tfo.LineKind.ACCEPTED
    assert tfo.read_line("; x").line_kind == "comment"
    assert [s.value for s in tfo.Side] == ["local", "distant", "both"]
    assert [f.value for f in tfo.RecordFormat] == ["text", "csv", "json"]
    assert tfo.Kind.__module__ == tfo.LineKind.__module__ == "tfo"
    line = "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"
    assert tfo.suggest(line, sides=tfo.Side.DISTANT) == tfo.suggest(line, sides="distant")
    assert tfo.run_console("e\n", format=tfo.RecordFormat.JSON) == tfo.run_console("e\n", format="json")
    with pytest.raises(ValueError, match="sides is one of 'local', 'distant', 'both', not 'lcoal'"):
        tfo.suggest(line, sides="lcoal")
    with pytest.raises(ValueError, match="format is one of 'text', 'csv', 'json', not 'xml'"):
        tfo.run_console("e\n", format="xml")


def test_the_native_calls_take_keywords_with_their_defaults():
    line = "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"
    assert tfo.suggest(line) == tfo.suggest(line, sides=tfo.Side.BOTH, limit=5)
    assert tfo.suggest(line=line, limit=1) == tfo.suggest(line)[:1]
    assert tfo.run_console("e\n") == tfo.run_console(text="e\n", batch=False, format="text",
                                                       explain=False, strict=False, suggest=False,
                                                       sides="both", limit=5)
    assert isinstance(tfo.run_console(b"e\n"), tfo.ConsoleRun)
    for call in (lambda: tfo.decide(line, True), lambda: tfo.run_console("e\n", True)):
        with pytest.raises(TypeError):  # the options are keywords only
            call()
    # A limit as tfo --limit takes it (and 0, which keeps none of the changes counted).
    for limit in (-1, 1000001, 2**100):
        with pytest.raises(ValueError, match=f"limit is 0 to 1000000, not {limit}"):
            tfo.suggest(line, limit=limit)
        with pytest.raises(ValueError, match=f"limit is 0 to 1000000, not {limit}"):
            tfo.run_console(line + "\n", suggest=True, limit=limit)
    assert tfo.suggest(line, limit=1000000) == tfo.suggest(line, limit=10000)
    for limit in (True, 2.0):
        with pytest.raises(TypeError, match=f"limit is an int, not {type(limit).__name__}"):
            tfo.suggest(line, limit=limit)
    assert tfo.decide is tfo._tfo.decide and tfo.suggest is tfo._tfo.suggest  # no wrappers


def test_type_checks_reject_a_misspelt_side(tmp_path):
    pytest.importorskip("mypy")
    snippet = tmp_path / "snippet.py"
    snippet.write_text('import tfo\n'
                       'tfo.suggest("FR_AMR 1 FR_AMR 1", sides="local")\n'
                       'tfo.suggest("FR_AMR 1 FR_AMR 1", sides=tfo.Side.BOTH)\n'
                       'tfo.run_console("e", format="json")\n')
    checked = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                              "--cache-dir", str(tmp_path / "cache"), str(snippet)],
                             capture_output=True, text=True, check=False)
    assert checked.returncode == 0, checked.stdout
    snippet.write_text('import tfo\ntfo.suggest("FR_AMR 1 FR_AMR 1", sides="lcoal")\n')
    checked = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                              "--cache-dir", str(tmp_path / "cache"), str(snippet)],
                             capture_output=True, text=True, check=False)
    assert checked.returncode == 1 and "'lcoal'" in checked.stdout, checked.stdout


class Cells(html.parser.HTMLParser):
    """The text of a notebook's HTML (its style apart), its table cells by
    their title and class, and the classes of its banner."""

    def __init__(self):
        super().__init__()
        self.text, self.style, self.titles, self.classes, self.rows = "", "", [], [], 0
        self.banner, self.in_style = None, False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "td":
            self.titles.append(attrs.get("title"))
            self.classes.append(attrs.get("class"))
        if tag == "tr":
            self.rows += 1
        if tag == "div" and "tfo-banner" in attrs.get("class", "").split():
            self.banner = attrs["class"].split()
        self.in_style = tag == "style"

    def handle_endtag(self, tag):
        self.in_style = False

    def handle_data(self, data):
        if self.in_style:
            self.style += data
        else:
            self.text += data


def drawn(outcome):
    cells = Cells()
    cells.feed(outcome._repr_html_())
    return cells


def test_a_decision_draws_itself_in_a_notebook():
    d = tfo.decide("FR_AMR 12 HR_AMR 10")
    cells = drawn(d)
    assert "Immediate TFO" in cells.text and d.verdict_line in cells.text
    assert cells.rows == 2 + 8  # two header rows, a row a mode
    # Filled cells, column by column: SCS, ACS, iACS, oACS, cSCS, ACS, SCS.
    columns = [d.l_scs, d.l_acs, d.iACS, d.oACS, d.cSCS, d.d_acs, d.d_scs]
    expected = [columns[c][row] for row in range(8) for c in range(7)]
    assert cells.titles == expected
    # A filled cell is a set's (a neutral grey), never the kind's colour.
    assert [c.split()[0] for c in cells.classes] == [f"tfo-{'on' if x == 'x' else 'off'}" for x in expected]
    assert [("tfo-computed" in c) for c in cells.classes] == [c in (2, 3, 4) for _ in range(8) for c in range(7)]
    assert ".tfo-view table td.tfo-on{background:var(--tfo-set);color:var(--tfo-on-set)" in cells.style
    gsm = drawn(tfo.decide("GSM_FR 1 GSM_FR 1"))
    assert gsm.rows == 0 and "Immediate TFO" in gsm.text
    wide = drawn(tfo.decide("UMTS_AMR-WB 3 UMTS_AMR-WB 5"))
    assert wide.rows == 2 + 5 and "8.85" in wide.text


PALETTE_FILE = ROOT / "web/palette.json"
# A line of each kind, and what the notebook says of it.
KIND_LINES = [("FR_AMR 12 HR_AMR 10", "immediate", "Immediate TFO"),
              ("FR_AMR 11 FR_AMR 13", "modification", "TFO after optimisation or modification"),
              ("HR_AMR 5 FR_AMR ----xx-x ----xx-x 3 y", "mismatch", "Codec mismatch resolution first"),
              ("GSM_FR 1 FR_AMR 12", "not_possible", "TFO not possible"),
              ("FR_AMR 99 HR_AMR 1", "refused", "Refused")]


def palette_rules(style):
    """The style's rules that set the palette's custom properties: their
    selectors (an @media before one included) and properties."""
    rules = re.findall(r"((?:@media[^{]*\{)?[^{}]*)\{((?:--tfo-[\w-]+:[^;{}]+;)+)\}", style)
    return [(selector, dict(re.findall(r"(--tfo-[\w-]+):([^;]+);", body))) for selector, body in rules]


def expected_theme(palette, theme):
    named = {f"--tfo-{name}": value for name, value in palette["page"][theme].items()}
    for kind, colours in palette["kinds"].items():
        named.update({f"--tfo-{kind}": colours[theme]["fill"], f"--tfo-on-{kind}": colours[theme]["mark"],
                      f"--tfo-{kind}-edge": colours[theme]["edge"]})
    return named


def check_drawn_with(palette, html_of):
    """Every colour and shape of the notebook's HTML of each kind is the palette's:
    light, then dark by the system's choice, then by the notebook's theme."""
    light, dark = expected_theme(palette, "light"), expected_theme(palette, "dark")
    for line, kind, words in KIND_LINES:
        page = html_of(line)
        cells = Cells()
        cells.feed(page)
        assert cells.banner == ["tfo-banner", f"tfo-{kind}"] and cells.text.startswith(words)
        assert palette["kinds"][kind]["shape"] in page
        rules = palette_rules(cells.style)
        assert [selector for selector, _ in rules] == [
            ".tfo-view", "@media (prefers-color-scheme: dark){.tfo-view",
            "[data-jp-theme-light=true] .tfo-view,.vscode-light .tfo-view",
            "[data-jp-theme-light=false] .tfo-view,.vscode-dark .tfo-view"]
        assert [values for _, values in rules] == [light, dark, light, dark]
        # No colour but the palette's: none outside those rules.
        rest = cells.style
        for selector, values in rules:
            rest = rest.replace("".join(f"{name}:{value};" for name, value in values.items()), "")
        assert re.findall(r"#[0-9a-fA-F]{3,8}\b|rgba?\(|hsla?\(", rest + page.split("</style>", 1)[1]) == []
        assert (f".tfo-view .tfo-{kind}{{--tfo-kind:var(--tfo-{kind});--tfo-on-kind:var(--tfo-on-{kind});"
                f"--tfo-kind-edge:var(--tfo-{kind}-edge)}}") in cells.style


def test_the_notebook_draws_with_the_pages_palette():
    packaged = pathlib.Path(tfo.__file__).with_name("palette.json")
    assert packaged.read_bytes() == PALETTE_FILE.read_bytes()
    palette = json.loads(PALETTE_FILE.read_text())
    check_drawn_with(palette, lambda line: tfo.decide_many([line])[0]._repr_html_())
    refused = drawn(tfo.read_line("FR_AMR 99 HR_AMR 1"))
    assert "ERROR in local Codec Type" in refused.text and "FR_AMR takes the numbers 0-15" in refused.text
    # A line that is no verdict says what it is, its text escaped, with no kind's colour.
    for line, words in [(b"; <b>&\xff", "Comment or blank"), ("e", "Exit command"), ("h", "Help command"),
                        ("FR_AMR 12 HR_AMR 10", "Pair")]:
        other = drawn(tfo.read_line(line))
        text = line if isinstance(line, str) else "; <b>&\ufffd"
        assert other.banner == ["tfo-banner"] and other.text == f"{words} {text}" and other.rows == 0


def test_the_notebook_reads_the_palette_it_ships(tmp_path):
    """A package whose palette.json says other colours and shapes draws with them."""
    shutil.copytree(pathlib.Path(tfo.__file__).parent, tmp_path / "tfo")
    palette = json.loads(PALETTE_FILE.read_text())
    numbers = iter(range(1, 1000))
    for theme in ("light", "dark"):
        for name in palette["page"][theme]:
            palette["page"][theme][name] = f"#0000{next(numbers):02x}"
        for colours in palette["kinds"].values():
            colours[theme] = {part: f"#0000{next(numbers):02x}" for part in ("fill", "mark", "edge")}
    for kind, colours in palette["kinds"].items():
        colours["shape"] = f'<circle r="{len(kind)}"/>'
    (tmp_path / "tfo/palette.json").write_text(json.dumps(palette))
    script = ("import json, sys, tfo\n"
              "print(json.dumps([tfo.decide_many([line])[0]._repr_html_() for line in sys.argv[1:]]))")
    run = subprocess.run([sys.executable, "-c", script, *(line for line, _, _ in KIND_LINES)],
                         capture_output=True, text=True, check=True,
                         env={**os.environ, "PYTHONPATH": str(tmp_path)}, cwd=tmp_path)
    pages = dict(zip((line for line, _, _ in KIND_LINES), json.loads(run.stdout)))
    check_drawn_with(palette, pages.__getitem__)


@pytest.mark.parametrize("line", [b"UMTS_AMR 1 UMTS_A\xe2\x82MR 15", b"FR_AMR 12 HR_AMR 10 \xff#\xe2\x82",
                                  b"FR_AMR 12 HR_AMR 10 # cell\xe9 7"])
def test_records_of_bytes_are_the_tools_field_by_field(line):
    tool = json.loads(subprocess.run([PROGRAM, "--format=json"], input=line + b"\n",
                                     capture_output=True, check=False).stdout)
    mine = tfo.to_records(tfo.decide_many([line]), source="<stdin>")[0]
    assert mine == tool
    outcome = tfo.decide_many([line])[0]
    if outcome.note is not None:
        assert outcome.note == tool["note"] == tfo.read_line(line).note
