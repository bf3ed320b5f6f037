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
# Each timed run must start with `reset_replay WORK`.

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
