# SPDX-License-Identifier: Apache-2.0
"""A line's record drawn for notebooks as the page draws it: its kind's mark
(the shape on its colour) and words with the verdict, or the refusal's
message and note, then the sets, a filled cell a mode. The colours and
shapes are those of palette.json, the page's own, light and dark: the
notebook's theme where it says it (JupyterLab, VS Code), else the system's."""
import html
import json
import pathlib
from typing import Any, Dict, List, Tuple

from . import _tfo  # type: ignore[attr-defined]  # the native part, which has no stub

PALETTE: Dict[str, Any] = json.loads(
    pathlib.Path(__file__).with_name("palette.json").read_text(encoding="utf-8"))


def properties(theme: str) -> List[Tuple[str, str]]:
    """The custom properties of a theme, named as the page names them, with tfo- before."""
    named = [(f"--tfo-{name}", value) for name, value in PALETTE["page"][theme].items()]
    for kind, colours in PALETTE["kinds"].items():
        colour = colours[theme]
        named += [(f"--tfo-{kind}", colour["fill"]), (f"--tfo-on-{kind}", colour["mark"]),
                  (f"--tfo-{kind}-edge", colour["edge"])]
    return named


def _theme(selector: str, theme: str) -> str:
    return selector + "{" + "".join(f"{name}:{value};" for name, value in properties(theme)) + "}"


STYLE = "".join([
    _theme(".tfo-view", "light"),
    "@media (prefers-color-scheme: dark){" + _theme(".tfo-view", "dark") + "}",
    _theme("[data-jp-theme-light=true] .tfo-view,.vscode-light .tfo-view", "light"),
    _theme("[data-jp-theme-light=false] .tfo-view,.vscode-dark .tfo-view", "dark"),
    *(f".tfo-view .tfo-{kind}{{--tfo-kind:var(--tfo-{kind});--tfo-on-kind:var(--tfo-on-{kind});"
      f"--tfo-kind-edge:var(--tfo-{kind}-edge)}}" for kind in PALETTE["kinds"]),
    ".tfo-view{display:inline-block;padding:6px 8px;background:var(--tfo-background);"
    "color:var(--tfo-text);font-family:system-ui,sans-serif}",
    ".tfo-view .tfo-banner{display:flex;gap:8px;align-items:center;padding:2px 8px 2px 2px;"
    "border:2px solid var(--tfo-kind-edge,var(--tfo-line));border-radius:6px;background:var(--tfo-panel)}",
    ".tfo-view .tfo-mark{display:inline-flex;padding:2px;border-radius:4px;"
    "background:var(--tfo-kind);color:var(--tfo-on-kind)}",
    ".tfo-view .tfo-banner strong{white-space:nowrap}",
    ".tfo-view .tfo-note{margin:4px 0 0}",
    ".tfo-view table{border-collapse:collapse;margin-top:6px}",
    ".tfo-view table th,.tfo-view table td{border:1px solid var(--tfo-line);padding:1px 7px;"
    "text-align:center;background:var(--tfo-panel);color:var(--tfo-text)}",
    ".tfo-view table .tfo-computed{background:var(--tfo-computed)}",
    ".tfo-view table td.tfo-off{color:var(--tfo-muted)}",
    ".tfo-view table td.tfo-on{background:var(--tfo-set);color:var(--tfo-on-set);font-weight:700}",
])

# Each kind of verdict and of line in words, and the modes a record's set
# names, highest first, by its length.
_KIND_WORDS: Dict[str, str] = _tfo._KIND_WORDS
_SET_MODES: Dict[int, Tuple[str, ...]] = _tfo._SET_MODES


def _mark(kind: str) -> str:
    shape = PALETTE["kinds"][kind]["shape"]
    return (f'<span class="tfo-mark" aria-hidden="true"><svg viewBox="0 0 24 24" width="20" '
            f'height="20" focusable="false">{shape}</svg></span>')


def _table(record: Dict[str, Any]) -> str:
    columns = [("SCS", record["l_scs"], ""), ("ACS", record["l_acs"], ""),
               ("iACS", record["iACS"], " tfo-computed"), ("oACS", record["oACS"], " tfo-computed"),
               ("cSCS", record["cSCS"], " tfo-computed"), ("ACS", record["d_acs"], ""),
               ("SCS", record["d_scs"], "")]
    head = ('<thead><tr><th></th>'
            f'<th colspan="2">local {html.escape(record["l_type"])}</th>'
            '<th colspan="3" class="tfo-computed">computed</th>'
            f'<th colspan="2">distant {html.escape(record["d_type"])}</th></tr><tr><th>mode</th>'
            + "".join(f'<th class="{where.strip()}">{name}</th>' for name, _, where in columns)
            + "</tr></thead>")
    rows = []
    for at, mode in enumerate(_SET_MODES[len(record["l_scs"])]):
        cells = "".join(f'<td class="tfo-{"on" if held[at] == "x" else "off"}{where}" '
                        f'title="{held[at]}">{held[at]}</td>' for _, held, where in columns)
        rows.append(f"<tr><th>{mode}</th>{cells}</tr>")
    return f'<table>{head}<tbody>{"".join(rows)}</tbody></table>'


def record_html(record: Dict[str, Any], line_kind: str) -> str:
    """The HTML of one record of tfo.to_records() and its line's kind (a
    tfo.LineKind's value): for a decided pair its kind and verdict, then its
    table; for a refused line the refusal's message and note; for any other
    line what it is and the line."""
    kind = record["kind"]
    if kind in PALETTE["kinds"]:
        says = record["verdict_line"] if kind != "refused" else record["message"].strip()
        body = (f'<div class="tfo-banner tfo-{kind}">{_mark(kind)}<strong>'
                f'{html.escape(_KIND_WORDS[kind])}</strong> {html.escape(says)}</div>')
    else:
        body = (f'<div class="tfo-banner"><strong>{html.escape(_KIND_WORDS[line_kind])}</strong> '
                f'<code>{html.escape(record["input"])}</code></div>')
    if kind == "refused" and record["note"] is not None:
        body += f'<p class="tfo-note">{html.escape(record["note"])}</p>'
    if record["iACS"] is not None:
        body += _table(record)
    return f'<div class="tfo-view"><style>{STYLE}</style>{body}</div>'
