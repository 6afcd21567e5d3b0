#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""make_inventory.py NAMES DISTINCT [TRAFFIC]: a made-up inventory for
tfo --network on standard output, NAMES named configurations over DISTINCT
distinct ones (every preferred configuration of the AMR and AMR-WB types,
then explicit FR_AMR and UMTS_AMR_2 sides), with calls; with TRAFFIC, that
many lines of traffic between random names into traffic.txt beside it. The
same arguments give the same files."""
import random
import sys

names, distinct = int(sys.argv[1]), int(sys.argv[2])
traffic = int(sys.argv[3]) if len(sys.argv) > 3 else 0
draw = random.Random(5)
numbers = {"FR_AMR": range(16), "HR_AMR": [0, 1, 2, 3, 4, 5, 8, 9, 10], "UMTS_AMR_2": range(16),
           "OHR_AMR": range(16), "FR_AMR-WB": [0, 1], "UMTS_AMR-WB": range(6),
           "OFR_AMR-WB": range(6)}
configurations = sorted(f"{t} {n}" for t, ns in numbers.items() for n in ns)[:distinct]


def marks(modes):
    return "".join("x" if i in modes else "-" for i in range(8))


# The explicit sides with every mode supported give 2,866 distinct ones
# (FR_AMR 324, UMTS_AMR_2 2,542); more than the preferred ones and those take
# supported sets of their own, drawn from a space of over 40,000, of which at
# most 20,000 are asked for so that the drawing ends soon.
if distinct > 20000:
    sys.exit("make_inventory.py: at most 20000 distinct configurations")
wider = distinct > len(configurations) + 2866
seen = set(configurations)
while len(configurations) < distinct:
    codec = draw.choice(["FR_AMR", "UMTS_AMR_2"])
    macs = 4 if codec == "FR_AMR" else draw.randint(1, 8)
    modes = draw.sample(range(8), draw.randint(1, macs))
    scs = "xxxxxxxx"
    if wider:
        scs = marks(set(modes) | {m for m in range(8) if draw.random() < 0.5})
    side = f"{codec} {marks(modes)} {scs} {macs} {draw.choice('yn')}"
    if side not in seen:
        seen.add(side)
        configurations.append(side)
for i in range(names):
    side = configurations[i % distinct] if i < distinct else draw.choice(configurations)
    print(f"ctl-{i} {side} calls={draw.randint(1, 500)}")
if traffic:
    with open("traffic.txt", "w") as out:
        pairs = set()
        while len(pairs) < traffic:
            pairs.add((draw.randrange(names), draw.randrange(names)))
        for local, distant in sorted(pairs):
            out.write(f"ctl-{local} ctl-{distant} {draw.randint(1, 50)}\n")
