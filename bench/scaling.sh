#!/usr/bin/env bash
# How the work after the listing (parsing, both analyzers, the output)
# scales from one processor to two. go list is taken out of the picture: a
# stand-in `go` prints a listing saved from the real one, so the phase
# starts at once. Its length comes from modelwarden's trace (-trace): from
# the end of the "go list" span to the end of the last span. Runs on one
# processor (taskset -c 0) and on two (taskset -c 0,1) alternate after a
# warm-up; prints each side's minimum and median and the ratios 1 CPU / 2
# CPUs, then the same for the whole process. On a shared virtual machine
# each processor's speed follows the host's load, one independently of the
# other: the two-processor minimum needs both fast at once, which is rarer
# than one fast, so there the medians of many runs (RUNS=21 or more) are
# the steadier figure.
#
# Usage: bench/scaling.sh [path/to/modelwarden]
#   RUNS=9          runs per side (at least 5)
#   MODULE_DIR=...  load ./... in this module instead of std
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mw=${1:-$here/../build/release/modelwarden}
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
[[ -x $mw ]] || { echo "no modelwarden binary at $mw" >&2; exit 1; }
command -v taskset >/dev/null || { echo "taskset is needed" >&2; exit 1; }
runs=${RUNS:-9}
((runs < 5)) && runs=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -n ${MODULE_DIR:-} ]]; then
  dir=$MODULE_DIR pattern=./...
else
  dir=$work/outside pattern=std
  mkdir -p "$dir"
fi

# The go list calls of one run, saved for replaying.
# shellcheck source=bench/replayListing.sh
source "$here/replayListing.sh"
capture_listing "$work" "$dir" "$mw" "$pattern"

# run CPUS: one run on those processors; appends to $work/CPUS.
run() {
  replay_run "$work" "$work/$1" "$dir" /dev/null taskset -c "$1" "$mw" \
    -trace "$work/trace.json" "$pattern"
}

run 0 && run 0,1 && rm -f "$work/0" "$work/0,1"  # warm-up
for ((i = 0; i < runs; i++)); do
  run 0
  run 0,1
done

compare_sides "1 CPU" "$work/0" "2 CPUs" "$work/0,1" "$pattern"
