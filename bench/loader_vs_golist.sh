#!/usr/bin/env bash
# Times the loader (bench/loaderBench: go list + decoding + parsing) against
# the identical go list command alone, on the standard library (listed from
# a directory outside any module) and on a generated module of 1,000
# packages with 30 models each. Runs are interleaved, the build cache is
# warmed first, and the minimum of RUNS runs counts. Prints the ratios and
# the loader's peak RSS against its budget (40 MB + 5 bytes per parsed byte).
#
# Usage: bench/loader_vs_golist.sh [path/to/loaderBench]
#   RUNS=5          runs per command (at least 5)
#   TESTS=true      load test variants too (as modelwarden does by default)
#   MODULE_DIR=...  reuse a generated module instead of writing a new one
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/release/bench/loaderBench}
bench=$(cd "$(dirname "$bench")" && pwd)/$(basename "$bench")
runs=${RUNS:-5}
((runs < 5)) && runs=5
tests_flag=()
[[ ${TESTS:-true} == false ]] && tests_flag=(-test=false)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
module=${MODULE_DIR:-$work/synth}
[[ -f $module/go.mod ]] || python3 "$here/gen_module.py" "$module"
outside=$work/outside
mkdir -p "$outside"

now_ns() { date +%s%N; }

# run_case NAME DIR PATTERN
run_case() {
  local name=$1 dir=$2 pattern=$3
  mapfile -t args < <("$bench" "${tests_flag[@]}" -print-args "$pattern")
  (cd "$dir" && go "${args[@]}" >/dev/null 2>&1 && "$bench" "${tests_flag[@]}" "$pattern" >/dev/null)
  local best_go= best_ld= line= t0 t1
  for ((i = 0; i < runs; i++)); do
    t0=$(now_ns); (cd "$dir" && go "${args[@]}" >/dev/null 2>&1); t1=$(now_ns)
    local g=$(((t1 - t0) / 1000))
    [[ -z $best_go || $g -lt $best_go ]] && best_go=$g
    t0=$(now_ns); line=$(cd "$dir" && "$bench" "${tests_flag[@]}" "$pattern"); t1=$(now_ns)
    local l=$(((t1 - t0) / 1000))
    [[ -z $best_ld || $l -lt $best_ld ]] && best_ld=$l
  done
  local bytes rss
  bytes=$(sed -n 's/.* bytes=\([0-9]*\).*/\1/p' <<<"$line")
  rss=$(sed -n 's/.*maxrss_kib=\([0-9]*\).*/\1/p' <<<"$line")
  awk -v n="$name" -v g="$best_go" -v l="$best_ld" -v b="$bytes" -v r="$rss" -v info="$line" 'BEGIN {
    budget = 40 * 1024 * 1024 + 5 * b
    printf "%-8s go list %8.1f ms   loader %8.1f ms   ratio %.2fx (target <= 1.20x)\n", n, g / 1000, l / 1000, l / g
    printf "%-8s peak RSS %.1f MB, budget %.1f MB (%s)\n", n, r / 1024, budget / 1048576, (r * 1024 <= budget ? "ok" : "OVER")
    printf "%-8s %s\n", n, info
  }'
}

run_case std "$outside" std
run_case module "$module" ./...
