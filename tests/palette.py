#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""palette.py PALETTE: the palette that the page and the notebook draw with
holds what gives TFO the loudest, in both themes. The kinds that give TFO
are saturated and at 3:1 against the page; no TFO is the quietest fill with
a grey mark and edge at 3:1; the page's own colours (the sets' filled cells
among them) are neutral greys; text reads at 4.5:1; the focus ring stands
out at 3:1 on every background; and the kinds stay apart for normal vision
and under protanopia, deuteranopia and tritanopia (Machado, Oliveira and
Fernandes 2009, severity 1). Prints every contrast and the nearest pair of
kinds under each vision."""
import itertools
import json
import math
import sys

GIVE_TFO = ("immediate", "modification", "mismatch")
VERDICT_KINDS = GIVE_TFO + ("not_possible",)
# On linear RGB.
VISIONS = {
    "normal": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
                     (-0.01182, 0.04294, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.3039)),
}
APART = 20  # CIELAB distance: two kinds told apart at a glance
SATURATED, GREY = 40, 5  # CIELAB chroma

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def linear(colour):
    channels = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return tuple(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels)


def contrast(a, b):
    def luminance(colour):
        r, g, b = linear(colour)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def lab(rgb):
    r, g, b = (min(1.0, max(0.0, c)) for c in rgb)
    xyz = (0.4124 * r + 0.3576 * g + 0.1805 * b, 0.2126 * r + 0.7152 * g + 0.0722 * b,
           0.0193 * r + 0.1192 * g + 0.9505 * b)
    fx, fy, fz = (t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
                  for t in (v / white for v, white in zip(xyz, (0.95047, 1, 1.08883))))
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def seen(colour, vision):
    rgb = linear(colour)
    return lab(tuple(sum(m * c for m, c in zip(row, rgb)) for row in VISIONS[vision]))


def chroma(colour):
    return math.hypot(*lab(linear(colour))[1:])


def check_theme(palette, theme):
    page = palette["page"][theme]
    kinds = {kind: colours[theme] for kind, colours in palette["kinds"].items()}
    background = page["background"]
    against = {kind: contrast(c["fill"], background) for kind, c in kinds.items()}
    figures = []
    for kind, c in kinds.items():
        edge, mark = contrast(c["edge"], background), contrast(c["mark"], c["fill"])
        figures.append(f"{kind} {against[kind]:.2f} (edge {edge:.2f}, mark on fill {mark:.2f}, "
                       f"chroma {chroma(c['fill']):.0f})")
        check(edge >= 3, f"{theme}: {kind}'s edge at {edge:.2f} against the page")
        check(mark >= 4.5, f"{theme}: {kind}'s mark and words at {mark:.2f} on its fill")
        if kind in GIVE_TFO:
            check(against[kind] >= 3, f"{theme}: {kind} at {against[kind]:.2f} against the page")
            check(chroma(c["fill"]) >= SATURATED, f"{theme}: {kind} is not saturated")
    quiet = kinds["not_possible"]
    check(against["not_possible"] < 1.5 and against["not_possible"] == min(against.values()),
          f"{theme}: not_possible is not the quietest fill")
    check(contrast(quiet["mark"], background) >= 3,
          f"{theme}: not_possible's mark at {contrast(quiet['mark'], background):.2f} against the page")
    for name in ("fill", "mark", "edge"):
        check(chroma(quiet[name]) < GREY, f"{theme}: not_possible's {name} is not grey")
    # Saturated colours are the kinds' that give TFO (and a refusal's, the
    # page's one error colour): every colour of the page itself is grey.
    for name, colour in page.items():
        check(chroma(colour) < GREY, f"{theme}: the page's {name} is not grey")
    for kind in GIVE_TFO:
        apart = math.dist(lab(linear(page["set"])), lab(linear(kinds[kind]["fill"])))
        check(apart > 30, f"{theme}: a set's filled cell is {apart:.0f} from {kind}")
    filled = contrast(page["set"], page["panel"])
    check(filled >= 3, f"{theme}: a filled cell at {filled:.2f} against an empty one")
    check(contrast(page["on-set"], page["set"]) >= 4.5, f"{theme}: the mark in a filled cell")
    for text, ground in itertools.product(("text", "muted"), ("background", "panel", "computed")):
        check(contrast(page[text], page[ground]) >= 4.5, f"{theme}: {text} on {ground}")
    check(contrast(page["line"], background) >= 3, f"{theme}: the lines at 3:1 against the page")
    grounds = [background, page["panel"], page["set"], page["accent"], *(c["fill"] for c in kinds.values())]
    ring = min(max(contrast(page["focus"], g), contrast(page["focus-halo"], g)) for g in grounds)
    check(ring >= 3, f"{theme}: the focus ring at {ring:.2f} on some background")
    nearest = []
    for vision in VISIONS:
        # The verdicts side by side (the matrix), and a refusal among them (the batch's counts).
        distance, a, b = min((math.dist(seen(kinds[a]["fill"], vision), seen(kinds[b]["fill"], vision)), a, b)
                             for a, b in itertools.combinations(kinds, 2))
        check(distance > APART, f"{theme}, {vision}: {a} and {b} are {distance:.1f} apart")
        nearest.append(f"{vision} {distance:.1f} ({a}, {b})")
    print(f"palette, {theme}: contrast against the page: {'; '.join(figures)}; a set's filled cell "
          f"{filled:.2f} against an empty one; the focus ring at least {ring:.2f}; the nearest kinds: "
          f"{', '.join(nearest)}")


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        palette = json.load(file)
    check(set(palette["kinds"]) == set(VERDICT_KINDS) | {"refused"}, "the palette's kinds")
    for theme in ("light", "dark"):
        check_theme(palette, theme)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
