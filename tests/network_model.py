# SPDX-License-Identifier: Apache-2.0
"""The network's change search against a model written apart from it.

On generated networks (calls with decimals and zeros, shared configurations,
traffic or none) every change of every name, and of the names sharing a
configuration together, is tried name pair by name pair with exact
fractions; the report's best changes and each step of its greedy sequence
must be the model's best, with the same figures, and its sums exact, on
one thread and on three. The tool is used only to decide pairs of sides
(one line each).

    network_model.py TFO [NETWORKS]
"""
import json
import random
import subprocess
import sys
import tempfile
from fractions import Fraction
from pathlib import Path

TFO = sys.argv[1]
NETWORKS = int(sys.argv[2]) if len(sys.argv) > 2 else 40

KINDS = ("immediate", "modification", "mismatch", "not_possible")
AMR = ("FR_AMR", "HR_AMR", "UMTS_AMR_2", "OHR_AMR")
POOL = ["FR_AMR 12", "FR_AMR 1", "FR_AMR 0", "HR_AMR 10", "HR_AMR 3", "UMTS_AMR_2 1",
        "OHR_AMR 1", "FR_AMR --x----x --x-x-xx 2 y", "FR_AMR ---x---x -x-x-x-x 3 n",
        "UMTS_AMR_2 x------- x-x----x 2 n", "HR_AMR ---x---x ---x-x-x 2 y",
        "UMTS_AMR-WB 2", "FR_AMR-WB 0", "GSM_EFR 1", "GSM_FR 1"]


def run(lines):
    """The records of tfo --format=json for the lines."""
    out = subprocess.run([TFO, "--format=json"], input="".join(l + "\n" for l in lines),
                         capture_output=True, text=True, check=False).stdout
    return [json.loads(line) for line in out.splitlines()]


class Side:
    """A configuration: its type, and its number or its explicit sets."""

    def __init__(self, type_, number=None, sets=None):
        self.type, self.number, self.sets = type_, number, sets  # sets: (acs, scs, macs, om)

    def key(self):
        return (self.type, self.number, None if self.number is not None else self.sets)

    def items(self):
        if self.number is not None:
            return f"{self.type} {self.number}"
        acs, scs, macs, om = self.sets
        return f"{self.type} {mode_text(acs)} {mode_text(scs)} {macs} {'y' if om else 'n'}"

    def __eq__(self, other):
        return self.key() == other.key()

    def __hash__(self):
        return hash(self.key())


def mode_set(text):
    return sum(1 << (7 - i) for i, c in enumerate(text) if c in "xX")


def mode_text(bits):
    return "".join("x" if bits >> (7 - i) & 1 else "-" for i in range(8))


def side_of(text):
    words = text.split()
    if len(words) == 2:
        return Side(words[0], int(words[1]))
    return Side(words[0], None, (mode_set(words[1]), mode_set(words[2]), int(words[3]),
                                 words[4] == "y"))


class Presets:
    """Each AMR type's preferred configurations, as the tool reads them."""

    def __init__(self):
        lines = [f"{t} {n} {t} {n}" for t in AMR for n in range(16)]
        self.rows = {}
        for line, record in zip(lines, run(lines)):
            if record["accepted"]:
                t, n = line.split()[:2]
                self.rows[(t, int(n))] = (mode_set(record["l_acs"]), mode_set(record["l_scs"]),
                                          record["l_macs"], record["l_om"] == "y")

    def sets(self, side):
        return side.sets if side.number is None else self.rows.get((side.type, side.number))


def popcount(x):
    return bin(x).count("1")


def candidates(side, presets):
    """Every configuration the side may take, with its set changes."""
    found = {}
    given = presets.sets(side)
    if side.type in AMR and side.number is not None:
        for n in range(16):
            row = presets.rows.get((side.type, n))
            if row is not None and n != side.number and row != given:
                found[Side(side.type, n)] = 1
    if side.type in AMR:
        acs0, scs, macs, om0 = given
        for acs in range(1, 256):
            if acs & scs != acs or popcount(acs) > macs:
                continue
            for om in (om0, not om0):
                if (acs, om) == (acs0, om0):
                    continue
                changes = popcount(acs ^ acs0) + (om != om0)
                same = [s for s in found if s.number is not None and presets.sets(s) ==
                        (acs, scs, macs, om)]
                if same and found[same[0]] <= changes:
                    continue
                for s in same:
                    del found[s]
                found[Side(side.type, None, (acs, scs, macs, om))] = changes
    return found


class Kinds:
    """The kind of each ordered pair of sides, decided by the tool's lines."""

    def __init__(self, presets):
        self.presets, self.known = presets, {}

    def line(self, local, distant):
        if local.number is not None:
            return f"{local.items()} {distant.items()}"
        if distant.number is not None and distant.type in AMR:
            acs, scs, macs, om = self.presets.sets(distant)
            return f"{local.items()} {Side(distant.type, None, (acs, scs, macs, om)).items()}"
        if distant.number is None:
            return f"{local.items()} {distant.items()}"
        return None  # an explicit side beside one given by number only: below

    def need(self, pairs):
        wanted = [(l, d) for l, d in pairs if (l, d) not in self.known]
        lines, through = [], []
        for l, d in wanted:
            line = self.line(l, d)
            if line is None:  # decided for every number of the local type: one kind
                line = f"{l.type} 0 {d.items()}" if l.type in AMR else None
                assert line is not None, (l.items(), d.items())
            lines.append(line)
            through.append((l, d))
        for (l, d), record in zip(through, run(lines) if lines else []):
            assert record["accepted"], record
            self.known[(l, d)] = KINDS.index(record["kind"])
        # The substitution above holds only when the local type's number does not matter.
        for l, d in wanted:
            if self.line(l, d) is None:
                ks = {KINDS.index(r["kind"]) for r in
                      run([f"{l.type} {n} {d.items()}" for n in range(16)
                           if (l.type, n) in self.presets.rows])}
                assert len(ks) == 1, (l.items(), d.items(), ks)

    def __call__(self, l, d):
        return self.known[(l, d)]


def step(before, after):
    """A name pair's gain: TFO, immediate TFO, not possible to mismatch, better kind."""
    tfo = (after <= 1) - (before <= 1)
    immediate = (after == 0) - (before == 0)
    mismatch = (before == 3 and after == 2) - (before == 2 and after == 3)
    better = (after < before) - (after > before)
    return tfo, immediate, mismatch, better


def micro(value):
    """A figure rounded once to a millionth, half away from zero, as the records give it."""
    scaled = abs(value) * 1_000_000
    whole = scaled.numerator // scaled.denominator
    if 2 * (scaled - whole) >= 1:
        whole += 1
    return whole if value >= 0 else -whole


def record_micro(value):
    return micro(Fraction(str(value)))


class Model:
    def __init__(self, names, calls, traffic, presets, kinds):
        self.names, self.traffic, self.presets, self.kinds = names, traffic, presets, kinds
        self.origin = dict(names)
        self.calls = calls
        if traffic is None:
            total = sum(calls.values())
            self.pair_calls = {(a, b): (calls[a] * calls[b] / total if total else Fraction(0))
                               for a in calls for b in calls}
        else:
            self.pair_calls = {k: v for k, v in traffic.items()}
        self.cands = {s: candidates(s, presets) for s in set(self.origin.values())}

    def changes(self, state):
        """Every change (movers, target, set changes) the plan may take next."""
        found = []
        for origin, cands in self.cands.items():
            unchanged = [n for n, _ in self.names if self.origin[n] == origin and state[n] == origin]
            changed = [n for n, _ in self.names if self.origin[n] == origin and state[n] != origin]
            for to, count in cands.items():
                for n in unchanged:
                    found.append(((n,), to, count))
                if len(unchanged) > 1:
                    found.append((tuple(unchanged), to, count))
                for n in changed:
                    if state[n] != to:
                        found.append(((n,), to, count))
        return found

    def gain(self, state, movers, to):
        after = dict(state)
        for n in movers:
            after[n] = to
        g = [Fraction(0)] * 3 + [0]
        for (a, b), c in self.pair_calls.items():
            if a not in movers and b not in movers:
                continue
            s = step(self.kinds(state[a], state[b]), self.kinds(after[a], after[b]))
            for i in range(3):
                g[i] += c * s[i]
            if c > 0:
                g[3] += s[3]
        return g

    def kinds_of(self, state):
        calls = [Fraction(0)] * 4
        for (a, b), c in self.pair_calls.items():
            calls[self.kinds(state[a], state[b])] += c
        return calls

    def ensure(self, state):
        held = set(state.values())
        wanted = set(held)
        for cands in self.cands.values():
            wanted |= set(cands)
        self.kinds.need([(u, h) for u in wanted for h in held] +
                        [(h, u) for u in wanted for h in held] + [(u, u) for u in wanted])

    def ranked(self, state):
        self.ensure(state)
        out = []
        for movers, to, count in self.changes(state):
            g = self.gain(state, movers, to)
            if tuple(g[:3]) > (0, 0, 0):
                out.append(((g[0], g[1], g[2], -count, g[3], -len(movers)), movers, to, g, count))
        out.sort(key=lambda r: r[0], reverse=True)
        return out


def check_change(record, model, state, where, after_figures=True):
    names = tuple(record["names"].split())
    to = side_of(record["to"])
    assert record["from"] == model.origin[names[0]].items(), (where, record)
    assert all(model.origin[n] == model.origin[names[0]] for n in names), where
    g = model.gain(state, names, to)
    for field, value in zip(("tfo_calls_gained", "immediate_calls_gained",
                             "mismatch_calls_gained"), g[:3]):
        assert record_micro(record[field]) == micro(value), (where, field, record, value)
    assert record["calling_pairs_gained"] == g[3], (where, record, g)
    count = model.cands[model.origin[names[0]]][to]
    assert record["changes"] == count, (where, record, count)
    key = (g[0], g[1], g[2], -count, g[3], -len(names))
    if not after_figures:
        return key, names, to
    after = dict(state)
    for n in names:
        after[n] = to
    model.ensure(after)
    calls = model.kinds_of(after)
    for kind, value in zip(KINDS, calls):
        assert record_micro(record["calls_" + kind]) == micro(value), (where, kind, record)
    assert record_micro(record["tfo_calls"]) == micro(calls[0] + calls[1]), where
    return key, names, to


def make_network(draw):
    pool = draw.sample(POOL, draw.randint(3, 7))
    names, calls = [], {}
    for i in range(draw.randint(3, 9)):
        name = f"n{i}"
        names.append((name, side_of(draw.choice(pool))))
        calls[name] = draw.choice([Fraction(0), Fraction(1), Fraction(draw.randint(1, 500)),
                                   Fraction(draw.randint(1, 10**7), 10**6),
                                   Fraction(draw.randint(1, 999), 1000)])
    traffic = None
    if draw.random() < 0.5:
        traffic = {}
        for a, _ in names:
            for b, _ in names:
                if draw.random() < 0.4:
                    traffic[(a, b)] = draw.choice([Fraction(0), Fraction(draw.randint(1, 90)),
                                                   Fraction(draw.randint(1, 10**6), 10**4)])
    return names, calls, traffic


def decimal(value):
    text = f"{float(value):.6f}" if value.denominator != 1 else str(value.numerator)
    assert Fraction(text) == value
    return text


def check_csv(inventory):
    """Every CSV row, of every kind, has as many cells as the header."""
    import csv
    out = subprocess.run([TFO, "--network", str(inventory), "--format=csv"], capture_output=True,
                         text=True, check=True).stdout
    rows = list(csv.reader(out.splitlines(keepends=True)))
    kinds = {row[0] for row in rows[1:]}
    assert kinds == {"pair", "summary", "name", "change", "step"}, kinds
    assert all(len(row) == len(rows[0]) for row in rows), {len(row) for row in rows}


def main():
    presets = Presets()
    kinds = Kinds(presets)
    draw = random.Random(41)
    steps = changes = 0
    with tempfile.TemporaryDirectory() as tmp:
        inventory, traffic_file = Path(tmp, "inv"), Path(tmp, "traffic")
        for network in range(NETWORKS):
            names, calls, traffic = make_network(draw)
            inventory.write_text("".join(f"{n} {s.items()} calls={decimal(calls[n])}\n"
                                         for n, s in names))
            # Every other network on several threads, which must give the same.
            args = [TFO, "--network", str(inventory), "--format=json", "--limit", "4",
                    "--jobs", str(1 + 2 * (network % 2))]
            if traffic is not None:
                traffic_file.write_text("".join(f"{a} {b} {decimal(c)}\n"
                                                for (a, b), c in traffic.items()))
                args += ["--traffic", str(traffic_file)]
            result = subprocess.run(args, capture_output=True, text=True, check=False)
            assert result.returncode == 0, result.stderr
            records = [json.loads(line) for line in result.stdout.splitlines()]
            model = Model(names, calls, traffic, presets, kinds)
            where = f"network {network}: {inventory.read_text()}" + (
                traffic_file.read_text() if traffic is not None else "")
            state = dict(model.origin)
            model.ensure(state)
            # The summary's sums, exact and rounded once.
            summary = next(r for r in records if r["record"] == "summary")
            exact = model.kinds_of(state)
            for kind, value in zip(KINDS, exact):
                assert record_micro(summary["calls_" + kind]) == micro(value), where
            total = sum(model.pair_calls.values())
            assert record_micro(summary["calls"]) == micro(total), where
            assert abs(sum(Fraction(str(summary["calls_" + k])) for k in KINDS) - total) <= \
                Fraction(4, 10**6), where
            # The best changes: the model's best, in its order, figures equal.
            best = model.ranked(state)
            shown = [r for r in records if r["record"] == "change"]
            assert len(shown) == min(4, len(best)), (where, len(shown), len(best))
            for i, record in enumerate(shown):
                key, _, _ = check_change(record, model, state, where)
                assert key == best[i][0], (where, i, record, best[i][0])
                changes += 1
            # Every name: its calls by kind, those that lose most first, and
            # its best change alone.
            shown = [r for r in records if r["record"] == "name"]
            assert sorted(r["name"] for r in shown) == sorted(n for n, _ in names), where
            losses = []
            for record in shown:
                name = record["name"]
                calls = [Fraction(0)] * 4
                for (a, b), c in model.pair_calls.items():
                    if name in (a, b):
                        calls[model.kinds(state[a], state[b])] += c
                for kind, value in zip(KINDS, calls):
                    assert record_micro(record["calls_" + kind]) == micro(value), (where, record)
                assert record_micro(record["lost_calls"]) == micro(calls[2] + calls[3]), where
                losses.append(calls[2] + calls[3])
                own = [r for r in best if r[1] == (name,)]
                if own:
                    key, _, _ = check_change(record, model, state, where, False)
                    assert key == own[0][0], (where, record, own[0][0])
                else:
                    assert "to" not in record, (where, record)
            assert losses == sorted(losses, reverse=True), (where, losses)
            # The greedy steps: each the best after those before it.
            plan = {}
            for i, record in enumerate(r for r in records if r["record"] == "step"):
                ranked = model.ranked(state)
                assert ranked, (where, i)
                key, movers, to = check_change(record, model, state, where)
                assert key == ranked[0][0], (where, i, record, ranked[0])
                for n in movers:
                    state[n] = to
                    plan[n] = to
                steps += 1
            stepped = sum(1 for r in records if r["record"] == "step")
            if stepped < 4:  # the sequence ends only where nothing gains
                assert not model.ranked(state), (where, stepped)
        inventory.write_text("a FR_AMR 1\nb FR_AMR 12\nc GSM_EFR 1\n")
        check_csv(inventory)
    print(f"{NETWORKS} networks: {changes} best changes and {steps} greedy steps as the model "
          f"has them")


main()
