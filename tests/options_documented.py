#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""options_documented.py PROGRAM SOURCE_DIR: every option that --help shows
(made from the option table the parser reads) has its heading in the manual
page, its row in the command-line guide's table of options, and its place in
the bash and the zsh completion; and none of those names an option that
--help does not show."""
import pathlib
import re
import subprocess
import sys

program, source = sys.argv[1], pathlib.Path(sys.argv[2])
NAME = r"--?[A-Za-z][A-Za-z-]*"


def names(text):
    """The option names in a text, each whole (--list, not --list in --lists)."""
    return set(re.findall(rf"(?<![\w-])({NAME})(?![\w-])", text))


usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
# An option's line of --help starts with two blanks and its synopsis, such as
# "  -h, --help" or "  --format=FORMAT".
helped = set()
for line in usage.splitlines():
    if synopsis := re.match(rf"  ((?:{NAME}, )?{NAME})", line):
        helped |= names(synopsis.group(1))
longs = {name for name in helped if name.startswith("--")}
if len(longs) < 20 or not {"-h", "-V"} <= helped:
    sys.exit(f"--help shows too few options: {sorted(helped)}")

man = (source / "doc/tfo.1").read_text().replace("\\-", "-")
guide = (source / "doc/command-line.md").read_text()
bash = (source / "completion/tfo.bash").read_text()
zsh = (source / "completion/_tfo").read_text()

# Where each document names its options: the manual page in the heading line
# after each .TP; the guide in the first cell of its table's rows; bash in
# the words it offers for a word that starts with '-'; zsh in the specs of
# _arguments.
places = {
    "the manual page (doc/tfo.1, a heading after .TP)":
        (names("\n".join(re.findall(r"^\.TP\n(.*)$", man, re.M))), helped),
    "the command-line guide (doc/command-line.md, the table of options)":
        (names("\n".join(re.findall(r"^\| (`-[^|]*)\|", guide, re.M))), helped),
    "the bash completion (completion/tfo.bash, the options offered)":
        (names(" ".join(re.findall(r'compgen -W "(--[^"]*)"', bash))), longs),
    "the zsh completion (completion/_tfo, the specs of _arguments)":
        (names("\n".join(re.findall(r"^\s*'[^']*?(-[^'\[]*)\[", zsh, re.M)
                          + re.findall(r"\{(-\w,--[\w-]+)\}", zsh))), helped),
}
failures = []
for place, (found, wanted) in places.items():
    for name in sorted(wanted - found):
        failures.append(f"{name} is missing from {place}")
    for name in sorted(found - helped):
        failures.append(f"{name} is in {place} but not in --help")
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"{len(helped)} options, each in --help, the manual page, the guide and both completions")
