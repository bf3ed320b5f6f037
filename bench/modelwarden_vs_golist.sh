#!/usr/bin/env bash
# Times a whole modelwarden run (go list, parsing, both analyzers, output)
# against the identical go list command that it runs, on the standard
# library (listed from a directory outside any module) and on a generated
# module (bench/gen_module.py). The go list arguments are captured from
# modelwarden itself through a logging `go` shim on PATH, so the two sides
# list exactly the same. Runs are interleaved after a warm-up; the minimum
# of RUNS runs counts. Prints both times, their ratio and modelwarden's
# peak RSS.
#
# Usage: bench/modelwarden_vs_golist.sh [path/to/modelwarden]
#   RUNS=5          runs per command (at least 5)
#   MODULE_DIR=...  reuse a generated module instead of writing a new one
#   GEN_ARGS=...    arguments for gen_module.py (e.g. "--packages 200")
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mw=${1:-$here/../build/release/modelwarden}
mw=$(cd "$(dirname "$mw")" && pwd)/$(basename "$mw")
[[ -x $mw ]] || { echo "no modelwarden binary at $mw" >&2; exit 1; }
runs=${RUNS:-5}
((runs < 5)) && runs=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module=${MODULE_DIR:-$work/synth}
# shellcheck disable=SC2086
[[ -f $module/go.mod ]] || python3 "$here/gen_module.py" "$module" ${GEN_ARGS:-} >/dev/null
outside=$work/outside
mkdir -p "$outside"

# A `go` that records its arguments, one per line, then runs the real one.
real_go=$(command -v go)
mkdir -p "$work/shim"
cat >"$work/shim/go" <<SHIM
#!/usr/bin/env bash
printf '%s\n' "\$@" >"$work/go-args"
exec "$real_go" "\$@"
SHIM
chmod +x "$work/shim/go"

now_ns() { date +%s%N; }

# run_case NAME DIR PATTERN
run_case() {
  local name=$1 dir=$2 pattern=$3
  # Warm-up: fills the build cache and captures the go list arguments.
  (cd "$dir" && PATH="$work/shim:$PATH" "$mw" "$pattern" >/dev/null 2>&1) || true
  mapfile -t args <"$work/go-args"
  (cd "$dir" && go "${args[@]}" >/dev/null 2>&1)
  local best_go='' best_mw='' t0 t1 g m rss='' r
  for ((i = 0; i < runs; i++)); do
    t0=$(now_ns); (cd "$dir" && go "${args[@]}" >/dev/null 2>&1); t1=$(now_ns)
    g=$(((t1 - t0) / 1000))
    [[ -z $best_go || $g -lt $best_go ]] && best_go=$g
    t0=$(now_ns)
    (cd "$dir" && /usr/bin/time -f %M -o "$work/rss" "$mw" "$pattern" >/dev/null 2>&1) || true
    t1=$(now_ns)
    m=$(((t1 - t0) / 1000))
    [[ -z $best_mw || $m -lt $best_mw ]] && best_mw=$m
    r=$(tail -n1 "$work/rss")
    [[ -z $rss || $r -gt $rss ]] && rss=$r
  done
  awk -v n="$name" -v g="$best_go" -v m="$best_mw" -v r="$rss" 'BEGIN {
    printf "%-7s go list %8.1f ms   modelwarden %8.1f ms   ratio %.2fx   peak RSS %.1f MB\n",
      n, g / 1000, m / 1000, m / g, r / 1024
  }'
  echo "$name    go ${args[*]}" | cut -c1-200
}

run_case std "$outside" std
run_case module "$module" ./...
