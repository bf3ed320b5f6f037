# Sourced by the bench scripts that time the work after the listing: makes
# a stand-in `go` that replays, call by call, what the real go command
# printed for one modelwarden run, so that go list's own time is out of
# the picture.
#
#   capture_listing WORK DIR MODELWARDEN ARGS...
#
# runs MODELWARDEN ARGS... once in DIR with a logging `go` first on PATH,
# then runs each go command it made again into WORK/listing.N.json (N from
# 1) and leaves WORK/fake/go, which prints those files in turn (its call
# count kept in WORK/calls). Sets list_ms to the real calls' time in ms.
#
#   replay_run WORK OUT DIR ERR CMD...
#
# runs CMD... (a modelwarden that writes its -trace to WORK/trace.json) in
# DIR against the replayed listing, standard error to ERR, and appends
# "phase_ms whole_ms" to OUT: the time from the end of the first go list
# span to the end of the last span, and the whole process's.
#
#   compare_sides NAME_A FILE_A NAME_B FILE_B [PREFIX]
#
# prints, for the phase and the whole process, each side's minimum and
# median and the ratios A / B.

capture_listing() {
  local work=$1 dir=$2 real_go n=0 start line
  shift 2
  real_go=$(command -v go)
  mkdir -p "$work/shim" "$work/fake"
  : >"$work/go-calls"
  cat >"$work/shim/go" <<SHIM
#!/usr/bin/env bash
printf '%q ' "\$@" >>"$work/go-calls"
echo >>"$work/go-calls"
exec "$real_go" "\$@"
SHIM
  cat >"$work/fake/go" <<FAKE
#!/bin/sh
n=\$((\$(cat "$work/calls") + 1))
echo "\$n" >"$work/calls"
exec cat "$work/listing.\$n.json"
FAKE
  chmod +x "$work/shim/go" "$work/fake/go"
  (cd "$dir" && PATH="$work/shim:$PATH" "$@" >/dev/null 2>&1) || true
  start=$(date +%s%N)
  while IFS= read -r line; do
    n=$((n + 1))
    (cd "$dir" && eval "go $line" >"$work/listing.$n.json" 2>/dev/null) || true
  done <"$work/go-calls"
  list_ms=$((($(date +%s%N) - start) / 1000000))
  [[ -s $work/listing.1.json ]] || { echo "go list printed nothing" >&2; exit 1; }
  reset_replay "$work"
}

reset_replay() {
  echo 0 >"$1/calls"
}

replay_run() {
  local work=$1 out=$2 dir=$3 err=$4 t0 t1
  shift 4
  reset_replay "$work"
  t0=$(date +%s%N)
  (cd "$dir" && PATH="$work/fake:$PATH" "$@" >/dev/null 2>"$err") || true
  t1=$(date +%s%N)
  python3 - "$work/trace.json" $(((t1 - t0) / 1000)) >>"$out" <<'PY'
import json, sys
events = json.load(open(sys.argv[1]))["traceEvents"]
listing = next(e for e in events if e["name"] == "go list")
start = listing["ts"] + listing["dur"]
end = max(e["ts"] + e.get("dur", 0) for e in events)
print(f"{(end - start) / 1000:.1f} {int(sys.argv[2]) / 1000:.1f}")
PY
}

compare_sides() {
  python3 - "$@" <<'PY'
import statistics, sys
name_a, path_a, name_b, path_b = sys.argv[1:5]
prefix = sys.argv[5] + " " if len(sys.argv) > 5 else ""
def load(path):
    rows = [tuple(map(float, line.split())) for line in open(path)]
    return [r[0] for r in rows], [r[1] for r in rows]
side_a, side_b = load(path_a), load(path_b)
for i, what in enumerate(("after the listing", "whole process")):
    a, b = side_a[i], side_b[i]
    print(f"{prefix}{what:17}  {name_a} min {min(a):7.1f} ms median "
          f"{statistics.median(a):7.1f} ms   {name_b} min {min(b):7.1f} ms "
          f"median {statistics.median(b):7.1f} ms   {name_a}/{name_b} "
          f"min {min(a) / min(b):.2f}x median "
          f"{statistics.median(a) / statistics.median(b):.2f}x")
PY
}
