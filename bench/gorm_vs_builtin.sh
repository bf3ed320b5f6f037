#!/usr/bin/env bash
# What GORM's rules cost against the built-in ones: whole modelwarden runs
# on a generated module (bench/gen_module.py), with a modelwarden.toml that
# asks for `models = "gorm"` and `rules = "gorm"` and without one. go list
# is replayed from a saved listing, as in bench/scaling.sh, so that the
# rules are compared on the work they change (parsing, both analyzers, the
# output) and not hidden in the listing's noise; the listing's own time,
# measured in the same run, is printed beside them. The two sides alternate
# after a warm-up; prints each side's minimum and median, after the listing
# (from -trace) and for the whole process, and the ratios gorm / builtin.
#
# Usage: bench/gorm_vs_builtin.sh [path/to/modelwarden]
#   RUNS=9          runs per side (at least 5)
#   MODULE_DIR=...  reuse a generated module instead of writing a new one
#   GEN_ARGS=...    arguments for gen_module.py (e.g. "--packages 200")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mw=${1:-$here/../build/release/modelwarden}
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
[[ -x $mw ]] || { echo "no modelwarden binary at $mw" >&2; exit 1; }
runs=${RUNS:-9}
((runs < 5)) && runs=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module=${MODULE_DIR:-$work/synth}
# shellcheck disable=SC2086
[[ -f $module/go.mod ]] || python3 "$here/gen_module.py" "$module" ${GEN_ARGS:-} >/dev/null
[[ -e $module/modelwarden.toml ]] && { echo "$module already has a modelwarden.toml" >&2; exit 1; }
trap 'rm -rf "$work"; rm -f "$module/modelwarden.toml"' EXIT

# The go list calls of one run, saved for replaying.
# shellcheck source=bench/replayListing.sh
source "$here/replayListing.sh"
capture_listing "$work" "$module" "$mw" ./...

# run SIDE: one run under SIDE's rules; appends to $work/SIDE, and its
# findings to $work/SIDE.findings.
run() {
  local side=$1
  if [[ $side == gorm ]]; then
    printf 'models = "gorm"\nrules = "gorm"\n' >"$module/modelwarden.toml"
  else
    rm -f "$module/modelwarden.toml"
  fi
  replay_run "$work" "$work/$side" "$module" "$work/$side.stderr" \
    "$mw" -trace "$work/trace.json" ./...
  grep -c '^[^ ]*:[0-9]*:[0-9]*: ' "$work/$side.stderr" >"$work/$side.findings" || true
}

run builtin && run gorm && rm -f "$work/builtin" "$work/gorm"  # warm-up
for ((i = 0; i < runs; i++)); do
  run builtin
  run gorm
done

echo "go list (its real calls, once): $list_ms ms"
echo "findings: builtin $(cat "$work/builtin.findings"), gorm $(cat "$work/gorm.findings")"
compare_sides gorm "$work/gorm" builtin "$work/builtin"
