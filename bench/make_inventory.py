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
while len(configurations) < distinct:
    codec = draw.choice(["FR_AMR", "UMTS_AMR_2"])
    macs = 4 if codec == "FR_AMR" else draw.randint(1, 8)
    modes = draw.sample(range(8), draw.randint(1, macs))
    acs = "".join("x" if i in modes else "-" for i in range(8))
    side = f"{codec} {acs} xxxxxxxx {macs} {draw.choice('yn')}"
    if side not in configurations:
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
