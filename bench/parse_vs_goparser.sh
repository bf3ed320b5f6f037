#!/bin/sh
# Parses every .go file of the Go distribution's src tree with go/parser
# (ParseComments) and with ours, files preloaded in memory, one thread,
# fastest of 5 runs each, and prints both throughputs and their ratio.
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

# "files <n> bytes <b> seconds <s>"
go_resolve=$("$tmp/goparsedump" -bench 5 < "$tmp/files")
go_plain=$("$tmp/goparsedump" -bench 5 -noresolve < "$tmp/files")

MW_BENCH_FILE_LIST=$tmp/files "$bench" --benchmark_filter='^BM_ParseGoSources$' \
  --benchmark_repetitions=5 --benchmark_format=csv > "$tmp/ours.csv" 2>/dev/null

# The fastest repetition: the largest bytes_per_second of the plain rows
# (not the _mean/_median/_stddev aggregates).
ours=$(awk -F, '
  NR == 1 || /^name,/ { for (i = 1; i <= NF; i++) if ($i == "bytes_per_second") col = i; next }
  $1 == "\"BM_ParseGoSources/repeats:5\"" || $1 == "\"BM_ParseGoSources/real_time/repeats:5\"" ||
  $1 ~ /^"BM_ParseGoSources[^_]*"$/ { if ($col > best) best = $col }
  END { printf "%.1f", best / 1e6 }' "$tmp/ours.csv")

echo "$go_resolve" "$go_plain" "$ours" | awk '{
  files = $2; bytes = $4
  go1 = bytes / $6 / 1e6; go2 = bytes / $12 / 1e6; ours = $13
  printf "files: %d, %.1f MB\n", files, bytes / 1e6
  printf "go/parser ParseComments:                      %7.1f MB/s\n", go1
  printf "go/parser ParseComments|SkipObjectResolution: %7.1f MB/s\n", go2
  printf "modelwarden gofront ParseFile:                %7.1f MB/s\n", ours
  printf "ratio: %.1fx (vs resolving go/parser), %.1fx (vs non-resolving)\n", ours / go1, ours / go2
}'
