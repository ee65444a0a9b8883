#!/usr/bin/env python3
"""vantorel-cli --batch on a million rows against the solver's own time for them
(solver_rows), and the command's peak memory: run by hand, not a test.
Usage: cli_batch.py VANTOREL_CLI SOLVER_ROWS [--rows N] [--runs R]"""
import argparse
import os
import random
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("cli")
parser.add_argument("solver_rows")
parser.add_argument("--rows", type=int, default=1_000_000)
parser.add_argument("--runs", type=int, default=3)
args = parser.parse_args()

# Systems across the solver's range: masses and separations over many decades, as a sweep of
# mass ratios would give; a fixed seed, so every run times the same rows.
rng = random.Random(27)
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "rows.csv")
    with open(path, "w") as f:
        for _ in range(args.rows):
            m1 = 10 ** rng.uniform(20, 32)
            f.write("%.6E,%.6E,%.6E\n" % (m1, m1 * 10 ** rng.uniform(-12, 0), 10 ** rng.uniform(6, 13)))
    solver, command = [], []
    for _ in range(args.runs):
        solver.append(float(subprocess.run([args.solver_rows, path], capture_output=True, text=True,
                                           check=True).stdout.split()[0]))
        start = time.perf_counter()
        with open(os.devnull, "wb") as null:
            child = subprocess.Popen([args.cli, "--batch", path], stdout=null)
            _, status, usage = os.wait4(child.pid, 0)
        command.append(time.perf_counter() - start)
        peak = usage.ru_maxrss  # kilobytes
        assert os.waitstatus_to_exitcode(status) == 0
print(f"{args.rows} rows: the solver {min(solver):.3f} s, vantorel-cli --batch {min(command):.3f} s "
      f"(fastest of {args.runs}), ratio {min(command) / min(solver):.2f}; "
      f"vantorel-cli's peak memory {peak / 1024:.1f} MiB")
