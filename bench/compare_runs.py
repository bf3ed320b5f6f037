#!/usr/bin/env python3
"""Times whole commands against each other, interleaved, on one machine.

Each case is a directory and a set of named commands run in it. After one
warm-up round (which also fills the go build cache), the commands run in
turn, RUNS rounds, each round in a new random order; the report gives each
command's median wall time with min and max, the median of the per-round
ratios of every command to the first one, and the median processor time
(user + system, the command's children included). Pairing the ratios round by round
keeps them meaningful when other work on the machine slows a stretch of
rounds down; a wide min-max spread says the machine was noisy.

Usage:
  compare_runs.py [--runs N] [--env K=V ...] CASE_DIR -- NAME=COMMAND ...

COMMAND is split as a shell splits words (shlex) and run without a shell,
standard output and error thrown away. --env sets a variable for every
command (e.g. GOFLAGS=-mod=mod for a module whose go.sum is not complete).

Example (a build without the speculative parse against one with it):
  compare_runs.py --runs 9 ~/src/gitea -- \\
      with=/path/a/modelwarden\\ ./... without=/path/b/modelwarden\\ ./...
"""
import argparse
import os
import random
import resource
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv, cwd, env):
    """Wall seconds and processor seconds (user + system, children included)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--runs', type=int, default=9)
    ap.add_argument('--env', action='append', default=[])
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('case_dir')
    ap.add_argument('commands', nargs='+', help='NAME=COMMAND')
    args = ap.parse_args()

    env = dict(os.environ)
    for kv in args.env:
        k, _, v = kv.partition('=')
        env[k] = v
    commands = []
    for spec in args.commands:
        name, sep, cmd = spec.partition('=')
        if not sep:
            ap.error('a command is NAME=COMMAND: %r' % spec)
        commands.append((name, shlex.split(cmd)))

    rng = random.Random(args.seed)
    for _, argv in commands:  # warm-up: caches, page cache, build cache
        run_once(argv, args.case_dir, env)
    times = {name: [] for name, _ in commands}
    cpus = {name: [] for name, _ in commands}
    for _ in range(args.runs):
        order = list(commands)
        rng.shuffle(order)
        for name, argv in order:
            wall, cpu = run_once(argv, args.case_dir, env)
            times[name].append(wall)
            cpus[name].append(cpu)

    base = commands[0][0]
    print('%s (%d interleaved rounds)' % (args.case_dir, args.runs))
    for name, _ in commands:
        t = times[name]
        ratios = [a / b for a, b in zip(t, times[base])]
        print('  %-12s wall median %8.1f ms (min %8.1f, max %8.1f), ratio to %s %.3f;'
              ' cpu median %8.1f ms'
              % (name, 1e3 * statistics.median(t), 1e3 * min(t), 1e3 * max(t),
                 base, statistics.median(ratios), 1e3 * statistics.median(cpus[name])))
    return 0


if __name__ == '__main__':
    sys.exit(main())
