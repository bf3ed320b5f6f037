#!/usr/bin/env bash
# Runs modelwarden with -cpuprofile, -memprofile and -trace on a case
# module and checks the files: created with mode 0666 less the umask, the
# CPU profile in gperftools' binary format, the heap profile in the legacy
# pprof text format, the trace a Chrome trace-event document with the load
# (go list, then parsing) and one span per action; the run's output and
# status are those of a run without the flags, plus the trace note. Then
# checks that a file that cannot be created stops the run with status 1 and
# a log line naming it, and that a heap profile that cannot be written gives
# "Writing memory profile: %v".
#
#   checkProfiles.sh <modelwarden binary> <case module directory>
set -uo pipefail
bin=$(realpath "$1")
dir=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$dir"
umask 027
export GOTOOLCHAIN=local GOPROXY=off GOFLAGS=
"$bin" ./... >"$tmp/plain.out" 2>"$tmp/plain.err"; plain=$?
"$bin" -cpuprofile "$tmp/cpu.prof" -memprofile "$tmp/mem.prof" \
  -trace "$tmp/trace.json" ./... >"$tmp/out" 2>"$tmp/err"; status=$?

[ "$status" = "$plain" ] || fail "status $status, want $plain"
printf 'modelwarden: To view the trace, run:\n$ go tool trace view %s\n' \
  "$tmp/trace.json" >"$tmp/note"
cat "$tmp/plain.err" "$tmp/note" | diff -u - "$tmp/err" || fail "stderr differs"
sort "$tmp/plain.out" | diff -u - <(sort "$tmp/out") || fail "stdout differs"

for f in cpu.prof mem.prof trace.json; do
  [ -s "$tmp/$f" ] || fail "$f is missing or empty"
  mode=$(stat -c %a "$tmp/$f")
  [ "$mode" = 640 ] || fail "$f has mode $mode, want 640 (0666 less umask 027)"
done
[[ $(head -c 20 "$tmp/mem.prof") == 'heap profile:'* ]] || fail "mem.prof is no heap profile"
grep -q '^MAPPED_LIBRARIES:' "$tmp/mem.prof" || fail "mem.prof has no mappings"
# A gperftools CPU profile starts with the 64-bit header words 0, 3, 0.
[ "$(od -An -tu8 -N24 "$tmp/cpu.prof" | tr -s " \n" "  ")" = " 0 3 0 " ] ||
  fail "cpu.prof has no profile header"
python3 - "$tmp/trace.json" <<'PY' || fail "trace.json is not a trace"
import json, sys
events = json.load(open(sys.argv[1]))["traceEvents"]
names = [e["name"] for e in events]
assert names[:3] == ["go list", "load", "parse"], names
actions = [n for n in names if "@" in n]
assert actions and all(n.split("@")[0] in ("GormNullSafety", "GormRelationsCheck") for n in actions), names
assert all(e["ph"] == "X" and e["dur"] >= 0 for e in events)
PY

for flag in -cpuprofile -memprofile -trace; do
  "$bin" $flag /nonexistent-dir/p ./... >"$tmp/out" 2>"$tmp/err"; status=$?
  [ "$status" = 1 ] || fail "$flag on a bad path: status $status, want 1"
  grep -qx 'modelwarden: open /nonexistent-dir/p: no such file or directory' "$tmp/err" ||
    fail "$flag on a bad path: $(cat "$tmp/err")"
  [ ! -s "$tmp/out" ] || fail "$flag on a bad path printed on stdout"
done
# A heap profile that cannot be written ends the run with status 1 after
# the results; the trace is still closed, without its note.
"$bin" -memprofile /dev/full -trace "$tmp/t.json" ./... >"$tmp/out" 2>"$tmp/err"; status=$?
[ "$status" = 1 ] || fail "unwritable heap profile: status $status, want 1"
[ "$(tail -n1 "$tmp/err")" = \
  "modelwarden: Writing memory profile: write /dev/full: no space left on device" ] ||
  fail "unwritable heap profile: $(tail -n1 "$tmp/err")"
grep -q 'To view the trace' "$tmp/err" && fail "trace note after a failed heap profile"
echo ok
