#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""layers.py: each source file includes only the headers of its own layer and
of the layers below it (the public header from anywhere), so that
dependencies run one way; every source file has a layer; the page's module
and the Python module include the public header alone."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
# From the bottom up; a module is a .cpp with its .h.
LAYERS = [
    ("output", ["output"]),
    ("read", ["line_input", "input_sources", "scanner", "keywords", "sides", "mode_sets",
              "refusals", "presets", "explicit_config", "reader", "record_input"]),
    ("decide", ["names", "verdicts", "pair_classes", "coverage", "trace", "trace_words", "oacs",
                "tfo_decision", "matrix", "suggestions"]),
    ("print", ["texts", "table", "records", "text_care", "notes", "suggestion_output", "listing",
               "coverage_report"]),
    ("console", ["console", "library", "vectors"]),
    ("program", ["options", "cli", "line_editor", "line_editor_editline", "line_editor_none",
                 "main", "explain_main"]),
]
layer_of = {module: level for level, (_, modules) in enumerate(LAYERS) for module in modules}
include = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
problems = []

for path in sorted((root / "src").glob("*.[ch]*")):
    module = path.stem
    if module not in layer_of:
        problems.append(f"{path.name}: in no layer")
        continue
    for kind, header in include.findall(path.read_text()):
        if kind == "<" or header == "tfo/tfo.h":
            continue
        used = pathlib.Path(header).stem
        if used not in layer_of:
            problems.append(f"{path.name}: includes {header}, which is in no layer")
        elif layer_of[used] > layer_of[module]:
            problems.append(f"{path.name} ({LAYERS[layer_of[module]][0]}) includes {header} "
                            f"({LAYERS[layer_of[used]][0]}), a layer above it")

# The page and the Python module: clients of the public header alone.
for client, allowed in (("web/tfo_web.cpp", ("emscripten/",)), ("python/tfo_module.cpp", ("pybind11/",))):
    for kind, header in include.findall((root / client).read_text()):
        if kind == '"' and header != "tfo/tfo.h":
            problems.append(f"{client} includes {header}: it uses the public header only")
        if kind == "<" and "/" in header and not header.startswith(allowed):
            problems.append(f"{client} includes <{header}>")

for problem in problems:
    print("layers:", problem)
if problems:
    sys.exit(1)
print("layers: every include goes down:", ", ".join(name for name, _ in LAYERS))
