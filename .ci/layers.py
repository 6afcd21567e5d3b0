#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""layers.py: the layers are the folders of src/, from the bottom up as
LAYERS orders them; each source file includes only the headers of its own
layer and of the layers below it (the public headers from anywhere), so that
dependencies run one way; no file lies outside a layer's folder, and no folder
is outside the order; the writers of records include nothing of read/; the
page's module, the Python module and the C interface include the public
headers alone."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
LAYERS = ["output", "read", "decide", "print", "console", "program"]
PUBLIC = ("tfo/tfo.h", "tfo/console.h", "tfo/network.h", "tfo/tfo_c.h")
include = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
problems = []

for path in sorted((root / "src").iterdir()):
    if path.is_file():
        problems.append(f"src/{path.name}: in no layer's folder")
    elif path.name not in LAYERS:
        problems.append(f"src/{path.name}/: a folder that is no layer ({', '.join(LAYERS)})")

for level, layer in enumerate(LAYERS):
    for path in sorted((root / "src" / layer).glob("*.[ch]*")):
        for kind, header in include.findall(path.read_text()):
            if kind == "<" or header in PUBLIC:
                continue
            used = header.split("/")[0] if "/" in header else None
            where = f"src/{layer}/{path.name}"
            if used not in LAYERS or not (root / "src" / header).is_file():
                problems.append(f"{where}: includes {header}, which is in no layer's folder")
            elif LAYERS.index(used) > level:
                problems.append(f"{where} ({layer}) includes {header} ({used}), a layer above it")

# The writers of records read the one record of a line, which brings all
# they need with it (its preferred numbers among it): none goes back to read/.
RECORD_WRITERS = ("records", "record_pieces", "record_writer", "suggestion_output")
for path in sorted((root / "src" / "print").glob("*.[ch]*")):
    if path.stem in RECORD_WRITERS:
        for kind, header in include.findall(path.read_text()):
            if header.startswith("read/"):
                problems.append(f"src/print/{path.name} includes {header}: a writer of records "
                                "reads the line's record alone")

# The page and the Python module: clients of the public headers alone (and
# of headers of their own, beside them).
clients = [("web/tfo_web.cpp", ("emscripten/",))]
clients += [(f"python/{p.name}", ("pybind11/",)) for p in sorted((root / "python").glob("*.[ch]*"))]
clients += [(f"capi/{p.name}", ()) for p in sorted((root / "capi").glob("*.[ch]*"))]
for client, allowed in clients:
    for kind, header in include.findall((root / client).read_text()):
        own = (root / client).parent / header  # the client's own header beside it
        if kind == '"' and header not in PUBLIC and not own.is_file():
            problems.append(f"{client} includes {header}: it uses the public headers only")
        if kind == "<" and "/" in header and not header.startswith(allowed):
            problems.append(f"{client} includes <{header}>")

for problem in problems:
    print("layers:", problem)
if problems:
    sys.exit(1)
print("layers: every include goes down:", ", ".join(LAYERS))
