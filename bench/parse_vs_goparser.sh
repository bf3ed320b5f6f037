#!/bin/sh
# Parses every .go file of the Go distribution's src tree with go/parser
# (ParseComments) and with ours, files preloaded in memory, one thread,
# fastest of 5 runs each, and prints both throughputs and their ratio, by
# wall clock and by CPU time (Go's includes its collector's threads; on a
# busy machine the CPU figures are the steadier ones).
# go/parser is timed twice: as the loader's callers use it (with object
# resolution) and with SkipObjectResolution, which is closer to what our
# parser does.
#
# Usage: bench/parse_vs_goparser.sh [build-dir]
# The build directory must hold bench/parserBench, e.g.
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMW_BUILD_BENCH=ON
#   ninja -C build/release parserBench
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
bench=$build/bench/parserBench
if [ ! -x "$bench" ]; then
  echo "parse_vs_goparser: $bench not built (see the usage in this script)" >&2
  exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

find "$(go env GOROOT)/src" -name '*.go' -type f | LC_ALL=C sort > "$tmp/files"
(cd "$root/tools/goparsedump" && go build -o "$tmp/goparsedump" .)

# "files <n> bytes <b> seconds <s> cpu <c>"
go_resolve=$("$tmp/goparsedump" -bench 5 < "$tmp/files")
go_plain=$("$tmp/goparsedump" -bench 5 -noresolve < "$tmp/files")

MW_BENCH_FILE_LIST=$tmp/files "$bench" --benchmark_filter='^BM_ParseGoSources' \
  --benchmark_repetitions=5 --benchmark_format=csv > "$tmp/ours.csv" 2>/dev/null

# The fastest repetition by wall clock and by CPU time (in ms), from the
# plain rows, not the _mean/_median/_stddev/_cv aggregates.
ours=$(awk -F, '
  /^name,/ { for (i = 1; i <= NF; i++) { if ($i == "real_time") rt = i; if ($i == "cpu_time") ct = i }; next }
  $1 ~ /^"BM_ParseGoSources(\/real_time)?"$/ {
    if (best_rt == "" || $rt < best_rt) best_rt = $rt
    if (best_ct == "" || $ct < best_ct) best_ct = $ct
  }
  END { print best_rt / 1000, best_ct / 1000 }' "$tmp/ours.csv")

echo "$go_resolve" "$go_plain" "$ours" | awk '{
  files = $2; bytes = $4
  printf "files: %d, %.1f MB; fastest of 5 runs, one thread, files in memory\n", files, bytes / 1e6
  printf "%-46s %9s %9s\n", "", "wall MB/s", "CPU MB/s"
  printf "%-46s %9.1f %9.1f\n", "go/parser ParseComments", bytes / $6 / 1e6, bytes / $8 / 1e6
  printf "%-46s %9.1f %9.1f\n", "go/parser ParseComments|SkipObjectResolution", bytes / $14 / 1e6, bytes / $16 / 1e6
  printf "%-46s %9.1f %9.1f\n", "modelwarden gofront ParseFile", bytes / $17 / 1e6, bytes / $18 / 1e6
  printf "ratio, wall: %.1fx (vs resolving go/parser), %.1fx (vs non-resolving)\n", $6 / $17, $14 / $17
  printf "ratio, CPU:  %.1fx (vs resolving go/parser), %.1fx (vs non-resolving)\n", $8 / $18, $16 / $18
}'
