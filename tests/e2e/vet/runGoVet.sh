#!/usr/bin/env bash
# Runs one `go vet -vettool=<modelwarden>` case: the real go command drives
# the built modelwarden through the vet-tool protocol (-flags, -V=full, one
# .cfg file per package) on a fixture module, and standard error, standard
# output and the exit status of go vet are compared with the case's golden
# files.
#
#   runGoVet.sh <modelwarden binary> <case directory>
#
# A case directory holds:
#   vetargs       the arguments after `go vet -vettool=...`, one per line
#   dir           the module to run in, relative to the case directory
#   want.stderr, want.stdout, want.status   the golden files
#   sort-stderr   optional: compare standard error as a sorted multiset of
#                 lines. go vet prints a package's findings analyzer by
#                 analyzer in Go map order, which varies from run to run.
#
# The go command is the machine's own (GOTOOLCHAIN=local), or the release
# that MW_GO_TOOLCHAIN names (for example go1.27.3, whose vet configuration
# carries a Module object instead of ModulePath and ModuleVersion).
#
# Each run gets a fresh, empty build cache: go vet caches a tool's results
# and would otherwise replay them without running modelwarden (and without
# its standard error). The fixtures import nothing from the standard library
# but unsafe, so nothing needs compiling but the fixture itself.
# Outputs are made machine-independent: the module directory becomes $CASE
# and the binary's path $MODELWARDEN. MW_UPDATE_GOLDEN=1 rewrites the
# golden files instead of comparing.
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../compareGolden.sh"

bin=$(realpath "$1")
case_dir=$(realpath "$2")
run_dir=$(realpath "$case_dir/$(head -n1 "$case_dir/dir")")

args=()
while IFS= read -r line || [ -n "$line" ]; do
  args+=("$line")
done <"$case_dir/vetargs"

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir "$tmp/gocache"

(cd "$run_dir" && GOCACHE="$tmp/gocache" GOTOOLCHAIN="${MW_GO_TOOLCHAIN:-local}" GOPROXY=off \
  GOFLAGS= GOWORK=off GOENV=off \
  go vet -vettool="$bin" "${args[@]}" >"$tmp/stdout" 2>"$tmp/stderr")
echo $? >"$tmp/status"

normalize() {
  perl -pe '
    BEGIN { ($bin, $dir) = @ARGV[0..1]; splice(@ARGV, 0, 2); }
    s/\Q$bin\E/\$MODELWARDEN/g;
    s/\Q$dir\E/\$CASE/g;
  ' "$bin" "$run_dir" "$1"
}
normalize "$tmp/stderr" >"$tmp/stderr.n"
normalize "$tmp/stdout" >"$tmp/stdout.n"
if [ -f "$case_dir/sort-stderr" ]; then
  LC_ALL=C sort "$tmp/stderr.n" >"$tmp/stderr.s" && mv "$tmp/stderr.s" "$tmp/stderr.n"
fi

compareGolden "$case_dir" "$tmp" want.stdout
exit $?
