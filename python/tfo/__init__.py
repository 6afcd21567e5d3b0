# SPDX-License-Identifier: Apache-2.0
"""TFO (Tandem Free Operation) decisions for pairs of speech codec configurations.

The decision of the tfo console, from Python: read a line of tfo's input,
decide a pair, search for the changes that give a better verdict, or run the
whole console on a text.

>>> import tfo
>>> d = tfo.decide("FR_AMR 12 HR_AMR 10")
>>> d.verdict, d.kind
('amr_fr_hr_matching', <Kind.IMMEDIATE: 'immediate'>)

Lines are str or bytes (any bytes, as the console takes them). Results are
immutable objects whose fields are named as the fields of tfo's records
(accepted, refusal, message, l_type, l_number, l_acs, l_scs, l_macs, l_om and
d_..., verdict, kind, text, verdict_line, iACS, oACS, cSCS), so scripts move
between `tfo --format=json` and this module freely. Every call may run on many
threads at once; decide_many() and suggest() release the interpreter's lock
while they work.
"""
import os
from typing import Any, Dict, Iterable, List, Literal, NamedTuple, Optional, Tuple, Union

from . import _html, _tfo
from ._tfo import (CODEC_TYPES, Decision, Kind, Line, LineKind, RecordFormat, Side, Suggestion,
                   decide, decide_many, read_line, run_console, suggest)
from ._types import ConsoleRun, RefusedLine

__version__: str = _tfo.__version__

__all__ = [
    "CODEC_TYPES", "RECORD_FIELDS", "REFUSALS", "VERDICTS", "ConsoleRun", "Decision", "Kind",
    "Line", "LineKind", "RecordFormat", "RefusedLine", "Side", "Suggestion", "VerdictInfo",
    "Network", "decide", "decide_columns", "decide_frame", "decide_many", "network",
    "read_line", "run_console", "suggest", "to_records", "__version__",
]


#: The words that name a tfo.Side and a tfo.RecordFormat, where a str is taken.
SideName = Literal["local", "distant", "both"]
FormatName = Literal["text", "csv", "json"]


class VerdictInfo(NamedTuple):
    """One verdict the decision can reach."""

    id: str  #: its stable identifier, such as 'amr_same_acs'
    kind: Kind
    text: str  #: as the console prints it after '==> '


VERDICTS: Tuple[VerdictInfo, ...] = tuple(
    VerdictInfo(id, Kind(kind), text) for id, kind, text in _tfo.VERDICTS)
#: Every refusal: its identifier and the console's message.
REFUSALS: Tuple[Tuple[str, str], ...] = _tfo.REFUSALS


Text = Union[str, bytes]


#: The fields of to_records(), in their order: those of tfo's records, as the
#: library names them.
RECORD_FIELDS: Tuple[str, ...] = _tfo.RECORD_FIELDS
_side_fields = RECORD_FIELDS[6:18]


def _source(source: Any) -> str:
    """Refuses a source that is no name: the records' source is a str."""
    if not isinstance(source, str):
        raise TypeError(f"source is a str, not {type(source).__name__}")
    return source


def to_records(outcomes: Iterable[Union[Decision, Line]],
               source: str = "<lines>") -> List[Dict[str, Any]]:
    """One dict a line, its keys RECORD_FIELDS, as tfo's records have them:
    source as given, line the outcome's place (1 on), column 1, kind as its
    str value ('refused' for a refused line), None where a record has null.
    pandas.DataFrame(tfo.to_records(...)) takes it as it is; pandas is not
    needed for anything else.
    """
    _source(source)
    records = []
    for number, outcome in enumerate(outcomes, 1):
        if not isinstance(outcome, (Decision, Line)):
            raise TypeError(f"to_records takes Decision and Line outcomes, not {type(outcome).__name__}")
        # The outcome's fields are the record's, but for those of its place;
        # a line that is no pair has none of a decision's.
        record = {name: getattr(outcome, name, None) for name in RECORD_FIELDS}
        record.update(source=source, line=number, column=1)
        if isinstance(outcome, Decision):
            record["kind"] = outcome.kind.value
        elif outcome.line_kind == LineKind.REFUSED:
            record["kind"] = LineKind.REFUSED.value
        for name in ("input", "ignored", "label"):  # texts, as the records hold them
            if isinstance(record[name], bytes):
                record[name] = _tfo._record_text(record[name])
        records.append(record)
    return records


def _repr_html_(self: Line) -> str:
    """The line drawn for notebooks from its record, in the page's palette."""
    return _html.record_html(to_records([self])[0], self.line_kind.value)


Line._repr_html_ = _repr_html_


#: Lines a part of decide_frame()'s lines, where 0 leaves it to the module.
_PART_LINES = 0


def _jobs(jobs: Optional[int]) -> int:
    """The threads to decide with: as asked, or as many as the process may run on."""
    if jobs is None:
        try:
            return len(os.sched_getaffinity(0))
        except AttributeError:  # not every system says which processors
            return os.cpu_count() or 1
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs is an int or None, not {type(jobs).__name__}")
    if jobs < 1:
        raise ValueError(f"jobs is at least 1, not {jobs}")
    return jobs


def _lines(lines: Any) -> None:
    """Refuses one text where lines are expected: its characters are no lines."""
    if isinstance(lines, (str, bytes, bytearray)):
        raise TypeError(f"lines is an iterable of lines, not one {type(lines).__name__}: "
                        "give a script's text as text.splitlines()")


def _record_columns(lines: Any, jobs: Optional[int] = 1) -> Tuple[Dict[str, Tuple[Any, ...]], int]:
    """The native columns of the records that the lines (or a frame's records) give."""
    threads = _jobs(jobs)
    _lines(lines)
    if hasattr(lines, "columns") and hasattr(lines, "to_json"):  # a pandas DataFrame
        if all(name in lines.columns for name in _side_fields):
            fields = [name for name in ("input", *_side_fields) if name in lines.columns]
            text = lines[fields].to_json(orient="records", lines=True)
            columns, rows, _status = _tfo.record_columns(text.encode(), True)
            return columns, rows
        if "line" not in lines.columns:
            raise ValueError("a frame of lines holds a 'line' column or the record fields "
                             "l_type to d_om")
        lines = lines["line"]
    if hasattr(lines, "tolist"):  # a pandas Series or a NumPy array
        lines = lines.tolist()
    elif not isinstance(lines, (list, tuple)):
        lines = list(lines)
    # More threads than lines would idle: at most one a line, however many asked.
    threads = min(threads, max(len(lines), 1))
    columns, rows, _status = _tfo.record_columns(lines, False, threads, _PART_LINES)
    return columns, rows


def _filled(numpy: Any, rows: int, where: bytes, kind: str, values: List[Any],
            otherwise: Any) -> Any:
    """A column of texts that only some rows have, the others otherwise."""
    if numpy is None:
        column = [otherwise] * rows
        for row, value in zip(memoryview(where).cast(kind), values):
            column[row] = value
        return column
    # repeat() fills an object array three times as fast as full() does.
    column = numpy.array([otherwise], dtype=object).repeat(rows)
    column[numpy.frombuffer(where, dtype=kind)] = numpy.fromiter(values, dtype=object,
                                                                 count=len(values))
    return column


def _decoded(columns: Dict[str, Tuple[Any, ...]], rows: int, numpy: Any,
             pandas: Any = None, names: Tuple[str, ...] = RECORD_FIELDS[1:]) -> Dict[str, Any]:
    """The native columns decoded, field by field of names (RECORD_FIELDS but
    source): as pandas arrays (categoricals, nullable integers) when pandas
    is given, as NumPy arrays when NumPy is, and as lists otherwise; None
    where a record has null."""
    made: Dict[str, Any] = {}
    for name in names:
        form, data, *rest = columns[name]
        if form == "object":
            made[name] = data if numpy is None else numpy.fromiter(data, dtype=object, count=rows)
        elif form == "shared":  # texts that many rows share, one object each
            texts = (*rest[1], None)  # -1, a null, is the None at the end
            if numpy is None:
                made[name] = [texts[code] for code in memoryview(data).cast(rest[0])]
            else:
                made[name] = numpy.array(texts, dtype=object)[numpy.frombuffer(data, dtype=rest[0])]
        elif form == "sparse":
            made[name] = _filled(numpy, rows, data, *rest)
        elif numpy is None:
            values: Any = memoryview(data).cast(rest[0]).tolist()
            if form == "codes":
                values = [None if code < 0 else rest[1][code] for code in values]
            elif form == "nullable":
                values = [None if null else value
                          for value, null in zip(values, memoryview(rest[1]).cast("B"))]
            elif form == "bool":
                values = [value != 0 for value in values]
            made[name] = values
        else:
            values = numpy.frombuffer(data, dtype=rest[0])
            if form == "codes" and pandas is not None:
                made[name] = pandas.Categorical.from_codes(values,
                                                           pandas.Index(rest[1], dtype=object))
            elif form == "codes":
                named = numpy.array((*rest[1], None), dtype=object)
                made[name] = named[values]  # -1, a null, is the None at the end
            elif form == "nullable" and pandas is not None:
                made[name] = pandas.arrays.IntegerArray(
                    values.astype(numpy.int64), numpy.frombuffer(rest[1], dtype=numpy.bool_))
            elif form == "nullable":
                objects = values.astype(object)
                objects[numpy.frombuffer(rest[1], dtype=numpy.bool_)] = None
                made[name] = objects
            else:  # a copy only of bytes that cannot be written, as a frame's columns can
                if form == "bool":
                    values = numpy.frombuffer(data, dtype=numpy.bool_)
                made[name] = values if values.flags.writeable else values.copy()
    return made


def decide_columns(lines: Any, source: str = "<lines>", *,
                   jobs: Optional[int] = None) -> Dict[str, Any]:
    """The records that `tfo --format=json` gives for the lines read as one
    script, as columns: a dict of RECORD_FIELDS to NumPy arrays (object
    arrays for texts, with None where a record has null), or to lists where
    NumPy is absent. lines and jobs as decide_frame() takes them.
    """
    _source(source)
    columns, rows = _record_columns(lines, jobs)
    try:
        import numpy
    except ImportError:
        numpy = None
    made: Dict[str, Any] = {"source": [source] * rows if numpy is None
                            else numpy.full(rows, source, dtype=object)}
    made.update(_decoded(columns, rows, numpy))
    return made


def decide_frame(lines: Any, source: str = "<lines>", *, jobs: Optional[int] = None) -> Any:
    """The records that `tfo --format=json` gives for the lines read as one
    script, as a pandas DataFrame: a row for each pair or refused line (and
    for each piece of a line longer than 254 bytes), none for comments,
    commands and blank lines, nothing after "e"; its columns RECORD_FIELDS,
    categoricals for the identifiers, kinds and sets, nullable integers for
    numbers, None where a record has null.

    lines is a list (or any iterable) of str or bytes (not one str, which
    raises TypeError: its characters are no lines), a pandas Series of
    them, or a DataFrame with a 'line' column of them or with the record
    fields l_type to d_om (and input), each row then read as the record it
    is, as `tfo --input-format=json` reads it. Decided without the
    interpreter's lock, in parts on jobs threads (by default as many as the
    process may run on; 1 decides on the calling thread alone); the frame is
    the same for any jobs.
    """
    import numpy
    import pandas

    _source(source)
    columns, rows = _record_columns(lines, jobs)
    made: Dict[str, Any] = {
        "source": pandas.Categorical.from_codes(numpy.zeros(rows, dtype=numpy.int8), [source])}
    made.update(_decoded(columns, rows, numpy, pandas))
    return pandas.DataFrame(made, copy=False)


class Network(NamedTuple):
    """A network's report, as tfo --network --format=json gives it, in frames
    built from the library's columns: each frame the fields of its records,
    in their order."""

    pairs: Any  #: a DataFrame: a row for each ordered pair of distinct configurations
    summary: Dict[str, Any]  #: the counts: configurations, distinct, pairs, calls, ...
    changes: Any  #: a DataFrame of the best single changes, best first
    steps: Any  #: a DataFrame of the greedy sequence's changes, in order
    messages: str  #: each bad line, as tfo --network says it
    faulty: bool  #: a line of the inventory or the traffic was bad
    #: a DataFrame of every name, those that lose most calls first: its calls by kind,
    #: lost_calls (those without TFO) and its best change alone
    names: Any = None


def _limit(limit: int) -> int:
    """The changes (and names) a report gives: 1 to 1000000, as tfo --limit takes it."""
    if isinstance(limit, bool) or not isinstance(limit, int):
        raise TypeError(f"limit is an int, not {type(limit).__name__}")
    if not 1 <= limit <= 1000000:
        raise ValueError(f"limit is 1 to 1000000, not {limit}")
    return limit


_INVENTORY_COLUMNS = ("name", "type", "number", "acs", "scs", "macs", "om", "calls")
_TRAFFIC_COLUMNS = ("local", "distant", "calls")


def _csv_text(frame: Any, columns: Tuple[str, ...]) -> str:
    """A frame's columns as CSV with its header: nulls empty, whole numbers
    without a fraction, each field quoted where it needs to be, a row a line."""
    import csv
    import decimal
    import io
    import math

    import pandas

    def field(value: Any) -> str:
        if value is None or value is pandas.NA or (isinstance(value, float) and math.isnan(value)):
            return ""
        if isinstance(value, float) and not math.isfinite(value):
            return str(value)  # "inf": a bad line that quotes it
        if isinstance(value, float) and value.is_integer():
            return str(int(value))
        if isinstance(value, float):  # its shortest decimal form, to a millionth
            text = format(decimal.Decimal(repr(value)).quantize(
                decimal.Decimal("0.000001"), rounding=decimal.ROUND_HALF_UP), "f")
            return text.rstrip("0").rstrip(".")
        # A line end would split the row into two lines of the text, and the
        # messages after it would name the wrong rows: DEL instead, which no
        # field takes and a message shows as it shows a line end, as '?'.
        return str(value).replace("\n", "\x7f")

    present = [c for c in columns if c in frame.columns]
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(present)
    for row in zip(*(frame[c].tolist() for c in present)):
        writer.writerow([field(v) for v in row])
    return out.getvalue()


def network(inventory: Any, traffic: Any = None, *, limit: int = 5,
            jobs: Optional[int] = 1) -> Network:
    """The report of tfo --network on an inventory (its text, str or bytes,
    or a pandas DataFrame with the columns name, type, number, acs, scs,
    macs, om and calls) and, when given, its traffic (text, or a DataFrame
    with local, distant and calls), as frames: one row per ordered pair of
    distinct configurations with the record fields of its line, its names
    and calls; the summary; the best changes and the greedy sequence; and
    every name by what it loses. limit (1 to 1000000, as tfo --limit takes
    it) is how many best changes and greedy steps the report gives. A
    frame's float calls are taken by their shortest decimal form rounded to
    six decimals (1/3 as 0.333333).
    Decided without the interpreter's lock, on jobs threads (an int from 1
    to 256, or None: as many as the process may run on, up to 256), and
    built from the library's columns (categoricals for the identifiers, sets
    and names, nullable Int64 for the counts, float calls).
    """
    import numpy
    import pandas

    if hasattr(inventory, "columns"):
        inventory = _csv_text(inventory, _INVENTORY_COLUMNS)
    if traffic is not None and hasattr(traffic, "columns"):
        traffic = _csv_text(traffic, _TRAFFIC_COLUMNS)
    threads = min(_jobs(None), 256) if jobs is None else _jobs(jobs)
    if threads > 256:
        raise ValueError(f"jobs is 1 to 256, not {threads}")
    pairs, summary, changes, steps, names, messages, faulty = _tfo.network_columns(
        inventory, traffic, _limit(limit), threads)

    def frame(columns: Dict[str, Tuple[Any, ...]], rows: int, source: bool = False) -> Any:
        made: Dict[str, Any] = {}
        if source:
            made["source"] = pandas.Categorical.from_codes(numpy.zeros(rows, dtype=numpy.int8),
                                                           ["<inventory>"])
        made.update(_decoded(columns, rows, numpy, pandas, tuple(columns)))
        return pandas.DataFrame(made, copy=False)

    return Network(frame(*pairs, source=True), summary, frame(*changes), frame(*steps),
                   messages.decode("utf-8", "replace"), faulty, frame(*names))
