# SPDX-License-Identifier: Apache-2.0
"""The network report in bounded memory, under an address-space limit: a
network of 1,000 distinct configurations as a million JSON records, 16 MiB
of bad lines, and /dev/zero as the inventory; and in resident memory, 3,000
distinct configurations whose sides have supported sets of their own, so
that their candidates are many and seldom shared (they took 787 MB).

    network_memory.py TFO MAKE_INVENTORY
"""
import itertools
import os
import random
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

TFO = sys.argv[1]
MAKE_INVENTORY = sys.argv[2]
MIB = 1 << 20


def limited(mib):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (mib * MIB, mib * MIB))
    return limit


def run(args, mib, **kwargs):
    return subprocess.run([TFO, *args], preexec_fn=limited(mib), capture_output=True, **kwargs)


if b"__asan_init" in Path(TFO).read_bytes():
    print("a sanitizer build reserves more address space than any limit here: not run")
    sys.exit(0)

draw = random.Random(7)
sides = [f"UMTS_AMR_2 {''.join('x' if i in modes else '-' for i in range(8))} xxxxxxxx {macs} {om}"
         for macs in range(1, 9) for k in range(1, macs + 1)
         for modes in itertools.combinations(range(8), k) for om in "yn"]
draw.shuffle(sides)
with tempfile.TemporaryDirectory() as tmp:
    inventory = Path(tmp, "inventory")
    inventory.write_text("".join(f"n{i} {side} calls={draw.randint(1, 500)}\n"
                                 for i, side in enumerate(sides[:1000])))
    # A million pair records, counted as they stream past: the report is
    # never held whole (it took 1.29 GB).
    with subprocess.Popen([TFO, "--network", str(inventory), "--format=json", "--limit", "1"],
                          preexec_fn=limited(200), stdout=subprocess.PIPE) as tool:
        records = sum(1 for _ in tool.stdout)
    assert tool.returncode == 0, tool.returncode
    assert records == 1000 * 1000 + 1 + 1000 + 2, records  # pairs, summary, names, changes

    bad = Path(tmp, "bad")
    bad.write_bytes(b"bad line with words here\n" * (16 * MIB // 25))
    result = run(["--network", str(bad)], 256)
    assert result.returncode == 65, (result.returncode, result.stderr[-300:])
    lines = result.stderr.decode().splitlines()
    assert len(lines) == 201, len(lines)  # 100 errors and their notes, then the count
    assert lines[-1] == f"{bad}: error: {16 * MIB // 25} bad lines in all; the first 100 are shown"

    result = run(["--network", "/dev/zero"], 256, timeout=60)
    assert result.returncode == 65, result.returncode
    assert result.stderr.startswith(b"/dev/zero:1: error: the line holds a NUL byte"), result.stderr

    # Peak resident memory, as the kernel counts it for this run alone (an
    # address-space limit would count each thread's reserved arena).
    own = Path(tmp, "own")
    own.write_bytes(subprocess.run([sys.executable, MAKE_INVENTORY, "3000", "3000"],
                                   capture_output=True, check=True).stdout)
    with subprocess.Popen([TFO, "--network", str(own), "--jobs", "4"],
                          stdout=subprocess.PIPE) as tool:
        lines = sum(1 for _ in tool.stdout)
        _, status, usage = os.wait4(tool.pid, 0)
        tool.returncode = os.waitstatus_to_exitcode(status)
    assert tool.returncode == 0 and lines > 3000, (tool.returncode, lines)
    assert usage.ru_maxrss < 300 * 1024, f"{usage.ru_maxrss} KB"
print("network reports in bounded memory")
