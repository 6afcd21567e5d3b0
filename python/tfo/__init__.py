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
import enum
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Tuple, Union

from . import _tfo
from ._tfo import CODEC_TYPES, Decision, Line, Suggestion

__version__: str = _tfo.__version__

__all__ = [
    "CODEC_TYPES", "REFUSALS", "VERDICTS", "ConsoleRun", "Decision", "Kind", "Line",
    "RefusedLine", "Suggestion", "VerdictInfo", "decide", "decide_many", "read_line",
    "run_console", "suggest", "to_records", "__version__",
]


class Kind(enum.Enum):
    """What a verdict means for the call; the value is the record's kind."""

    IMMEDIATE = "immediate"  #: TFO can start at once
    MODIFICATION = "modification"  #: TFO after optimisation or modification of a configuration
    MISMATCH = "mismatch"  #: codec mismatch resolution first, then TFO might be possible
    NOT_POSSIBLE = "not_possible"  #: TFO is not possible


_kinds = {kind.value: kind for kind in Kind}
Decision.kind = property(lambda self: _kinds[self._kind],
                         doc="the kind of the verdict, a tfo.Kind")
Suggestion.kind = property(lambda self: _kinds[self._kind],
                           doc="the kind of the changed pair's verdict, a tfo.Kind")


class VerdictInfo(NamedTuple):
    """One verdict the decision can reach."""

    id: str  #: its stable identifier, such as 'amr_same_acs'
    kind: Kind
    text: str  #: as the console prints it after '==> '


VERDICTS: Tuple[VerdictInfo, ...] = tuple(
    VerdictInfo(id, _kinds[kind], text) for id, kind, text in _tfo.VERDICTS)
#: Every refusal: its identifier and the console's message.
REFUSALS: Tuple[Tuple[str, str], ...] = _tfo.REFUSALS


class RefusedLine(ValueError):
    """The line is no pair that can be decided.

    refusal is the refusal's identifier (None for a comment, "e", "h" or an
    empty line), message the console's words for it, line the tfo.Line.
    """

    def __init__(self, line: Line) -> None:
        self.line = line
        self.refusal: Optional[str] = line.refusal
        if line.refusal is not None:
            self.message: str = line.message
        else:
            self.message = f"the line is {line.line_kind}, not a pair"
        super().__init__(f"{self.refusal or line.line_kind}: {self.message}")


class ConsoleRun(NamedTuple):
    """What a console run wrote, and its exit status."""

    stdout: Union[str, bytes]
    stderr: Union[str, bytes]
    status: int


Text = Union[str, bytes]


def read_line(line: Text) -> Line:
    """What one line of tfo's input is, as the console reads it after its prompt.

    A comment, "e", "h", a refused line (with its refusal identifier and
    message) or a pair; as in the console, only its first 254 bytes are read
    and a NUL byte ends what it says.
    """
    return _tfo.read_line(line)


def decide(line: Union[Text, Line]) -> Decision:
    """Decides the pair that a line (str, bytes or a tfo.Line) gives.

    Raises tfo.RefusedLine (a ValueError) for a line that is no pair.
    """
    outcome = _tfo.decide(line)
    if not isinstance(outcome, Decision):
        raise RefusedLine(outcome)
    return outcome


def decide_many(lines: Iterable[Text]) -> List[Union[Decision, Line]]:
    """Decides every line, in order: a tfo.Decision for each pair, the tfo.Line
    itself for every other line (refused lines and comments are values, so one
    bad line never stops a batch). Releases the interpreter's lock while it
    decides; to_records() gives rows that pandas.DataFrame takes as they are.
    """
    return _tfo.decide_many(lines)


def suggest(line: Union[Text, Line], sides: str = "both", limit: int = 5) -> List[Suggestion]:
    """The best changes of the pair within its equipment's sets, best first, as
    `tfo --suggest` ranks them: at most limit, of the local side, the distant
    side or both. Raises tfo.RefusedLine for a line that is no pair, and
    ValueError for other sides or a negative limit.
    """
    if sides not in ("local", "distant", "both"):
        raise ValueError(f"sides is 'local', 'distant' or 'both', not {sides!r}")
    if limit < 0:
        raise ValueError(f"limit is 0 or more, not {limit}")
    read = line if isinstance(line, Line) else read_line(line)
    if not read.accepted:
        raise RefusedLine(read)
    found, _note, _searched, _better = _tfo.suggest(read, sides, limit)
    return found


def run_console(text: Text, *, batch: bool = False, format: str = "text",
                explain: bool = False, strict: bool = False, suggest: bool = False,
                sides: str = "both", limit: int = 5) -> ConsoleRun:
    """Runs the whole console on the text as the tfo program runs it on its
    standard input with these options (format "text", "csv" or "json";
    explain as tfo-explain does). stdout and stderr are str for a str input
    (bytes that are no UTF-8 kept by surrogateescape) and bytes for bytes.
    """
    if format not in ("text", "csv", "json"):
        raise ValueError(f"format is 'text', 'csv' or 'json', not {format!r}")
    if sides not in ("local", "distant", "both"):
        raise ValueError(f"sides is 'local', 'distant' or 'both', not {sides!r}")
    if limit < 0:
        raise ValueError(f"limit is 0 or more, not {limit}")
    out, err, status = _tfo.run_console(text, batch, format, explain, strict, suggest, sides, limit)
    if isinstance(text, str):
        return ConsoleRun(out.decode("utf-8", "surrogateescape"),
                          err.decode("utf-8", "surrogateescape"), status)
    return ConsoleRun(out, err, status)


#: The fields of to_records(), in their order: those of tfo's records.
RECORD_FIELDS: Tuple[str, ...] = (
    "input", "accepted", "message", "l_type", "l_number", "l_acs", "l_scs", "l_macs", "l_om",
    "d_type", "d_number", "d_acs", "d_scs", "d_macs", "d_om", "verdict", "kind", "text",
    "verdict_line", "iACS", "oACS", "cSCS", "refusal")
_pair_fields = RECORD_FIELDS[15:22]


def to_records(outcomes: Iterable[Union[Decision, Line]]) -> List[Dict[str, Any]]:
    """One dict a line, its keys RECORD_FIELDS (kind as its str value; None
    where a record has null): pandas.DataFrame(tfo.to_records(...)) takes it as
    it is. pandas is not needed for anything else.
    """
    records = []
    for outcome in outcomes:
        if not isinstance(outcome, (Decision, Line)):
            raise TypeError(f"to_records takes Decision and Line outcomes, not {type(outcome).__name__}")
        record = {name: getattr(outcome, name) for name in RECORD_FIELDS[:15]}
        if isinstance(outcome, Decision):
            for name in _pair_fields:
                record[name] = getattr(outcome, name)
            record["kind"] = outcome._kind
        else:
            record.update(dict.fromkeys(_pair_fields))
        record["refusal"] = outcome.refusal
        records.append(record)
    return records
