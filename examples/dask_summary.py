#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Deciding call records where they are kept: a Dask cluster reads a script
(or a folder of them) in partitions, each worker decides its partitions with
tfo.decide_frame, and the counts by kind come back, as `tfo --summary`
gives them for the same lines.

    dask_summary.py FILE_OR_GLOB [--scheduler ADDRESS] [--workers N] [--blocksize SIZE]

Without --scheduler, a local cluster of N worker processes (2 by default) is
started for the run. Every worker needs the tfo module (pip install . into
its environment). Each partition is read as a script of its own, so a line
"e" ends only its partition; call records hold none.
"""
import argparse
import collections

import dask.bag
from distributed import Client, LocalCluster

import tfo

KINDS = ("immediate", "modification", "mismatch", "not_possible", "refused")


def kinds_of(lines) -> list:
    """One partition's records counted by kind, on the worker's own thread:
    the cluster runs as many partitions at once as it has threads for."""
    return [collections.Counter(tfo.decide_frame(list(lines), jobs=1)["kind"].tolist())]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", help="a script, or a glob of them (calls/*.txt)")
    parser.add_argument("--scheduler", help="the address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--blocksize", default="16MiB", help="bytes of script a partition")
    options = parser.parse_args()

    if options.scheduler:
        client = Client(options.scheduler)
    else:
        cluster = LocalCluster(n_workers=options.workers, threads_per_worker=1,
                               dashboard_address=None)
        client = Client(cluster)
    with client:
        lines = dask.bag.read_text(options.files, blocksize=options.blocksize)
        counts = lines.map_partitions(kinds_of).fold(lambda a, b: a + b,
                                                     initial=collections.Counter())
        total = counts.compute()
    print(", ".join(f"{total.get(kind, 0)} {kind}" for kind in KINDS))


if __name__ == "__main__":
    main()
