#!/usr/bin/env bash
# Runs one end-to-end case: the built modelwarden with the case's arguments,
# in the case's Go module, with the real go command; compares standard
# error, standard output and the exit status with the case's golden files.
#
#   runGolden.sh <modelwarden binary> <case directory>
#
# A case directory holds:
#   args          the arguments, one per line (no line: no argument)
#   dir           optional: the directory to run in, relative to the case
#                 (so several cases can share one module); default the case
#   want.stderr   golden standard error
#   want.stdout   golden standard output (want.json for -json cases)
#   want.status   golden exit status
#   sort-stdout   optional: compare standard output as a sorted multiset of
#                 lines (trace lines of concurrent passes interleave)
#   filter-timing optional: drop the duration lines of the debug letter t
#   no-config     optional: run in a copy of the directory without its
#                 modelwarden.toml files (a module as it was before them)
#
# Outputs are made machine-independent before they are compared: the run
# directory becomes $CASE, the binary's path $MODELWARDEN, its SHA-256
# $SHA256, and the time stamps of -debug=v HH:MM:SS.ffffff.
# MW_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.
set -uo pipefail
source "$(dirname "$(realpath "$0")")/compareGolden.sh"

bin=$(realpath "$1")
case_dir=$(realpath "$2")
run_dir=$case_dir
if [ -f "$case_dir/dir" ]; then
  run_dir=$(realpath "$case_dir/$(head -n1 "$case_dir/dir")")
fi

args=()
if [ -f "$case_dir/args" ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    args+=("$line")
  done <"$case_dir/args"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -f "$case_dir/no-config" ]; then
  cp -R "$run_dir" "$tmp/module"
  find "$tmp/module" -name modelwarden.toml -delete
  run_dir=$tmp/module
fi

# Offline and reproducible: no toolchain switch, no module downloads.
(cd "$run_dir" && GOTOOLCHAIN=local GOPROXY=off GOFLAGS= \
  "$bin" "${args[@]}" >"$tmp/stdout" 2>"$tmp/stderr")
echo $? >"$tmp/status"

sha=$(sha256sum "$bin" | cut -d' ' -f1)
normalize() {
  # Literal replacements (paths may hold regex characters), longest first.
  perl -pe '
    BEGIN { ($bin, $dir, $sha) = @ARGV[0..2]; splice(@ARGV, 0, 3); }
    s/\Q$bin\E/\$MODELWARDEN/g;
    s/\Q$dir\E/\$CASE/g;
    s/\Q$sha\E/\$SHA256/g;
    s/^\d\d:\d\d:\d\d\.\d{6} /HH:MM:SS.ffffff /;
  ' "$bin" "$run_dir" "$sha" "$1"
}

normalize "$tmp/stderr" >"$tmp/stderr.n"
normalize "$tmp/stdout" >"$tmp/stdout.n"
if [ -f "$case_dir/filter-timing" ]; then
  # Lines "<duration>\t<analyzer>@<package>" and "<duration>\tall others".
  grep -avP '^[0-9.]+(ns|µs|ms|s|m[0-9.]+s|h[0-9]+m[0-9.]+s)?\t' "$tmp/stderr.n" >"$tmp/stderr.f"
  mv "$tmp/stderr.f" "$tmp/stderr.n"
fi
if [ -f "$case_dir/sort-stdout" ]; then
  LC_ALL=C sort "$tmp/stdout.n" >"$tmp/stdout.s" && mv "$tmp/stdout.s" "$tmp/stdout.n"
fi

# Matched in the shell: a reader that quits at its first match (grep -q)
# can kill the writer of a pipe with SIGPIPE, and pipefail then flips the
# answer.
want_stdout=want.stdout
for arg in "${args[@]}"; do
  if [[ $arg =~ ^--?json(=(1|t|T|TRUE|true|True))?$ ]]; then
    want_stdout=want.json
  fi
done

compareGolden "$case_dir" "$tmp" "$want_stdout"
exit $?
