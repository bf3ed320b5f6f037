#!/usr/bin/env bash
# Tests a release tarball as a user would get it: unpacks it in a scratch
# folder, checks its files, shows `ldd` of both programs and checks they
# need nothing but glibc (scripts/check-portable.sh), then runs them on
# examples/gormshop (with its modelwarden.toml) and examples/shop inside
# a root that holds only the unpacked tarball, the Go toolchain and the
# example modules: no /lib, no /usr/lib, so no -dev package and no shared
# library at all. Each run's standard output, standard error and exit
# status must equal those of the normal build's programs (build/release,
# built here when missing) run outside on the same folder, for plain
# output, -json, modelwarden-report -format sarif, -cpuprofile with
# -memprofile (whose heap profile must also have its stacks) and
# go vet -vettool. Last, SHA-256 must work under an OpenSSL configuration
# that loads a missing provider module.
#
# Usage: scripts/check-release.sh TARBALL     (as root: it uses unshare)
# MW_KEEP_SCRATCH=1 keeps the scratch folder (the runs' outputs in out/).
# The run functions are called through check(), which shellcheck does not
# follow.
# shellcheck disable=SC2317
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: check-release.sh TARBALL" >&2
  exit 2
fi
tarball=$(realpath "$1")
name=$(basename "$tarball" .tar.gz)

fail=0
check() {  # check DESCRIPTION COMMAND...: runs the command, reports.
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    fail=1
  fi
}

scratch=$(mktemp -d /tmp/mw-release-check.XXXXXX)
if [ "${MW_KEEP_SCRATCH:-}" = 1 ]; then
  echo "scratch folder: $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi
tar -xzf "$tarball" -C "$scratch"
dist="$scratch/$name"

echo "== files"
for f in bin/modelwarden bin/modelwarden-report share/doc/modelwarden/checks.md LICENSE README.md; do
  check "$f" test -s "$dist/$f"
done
ls -l "$dist/bin"

echo "== ldd"
for prog in "$dist/bin/modelwarden" "$dist/bin/modelwarden-report"; do
  echo "\$ ldd bin/$(basename "$prog")"
  ldd "$prog" 2>&1 | sed 's/^/  /' || true
done
check "check-portable.sh" "$root/scripts/check-portable.sh" \
  "$dist/bin/modelwarden" "$dist/bin/modelwarden-report"

echo "== normal build (build/release)"
(cd "$root" && cmake --preset release >/dev/null &&
  cmake --build --preset release -j "$(nproc)" --target modelwarden modelwarden-report >/dev/null)
normal="$root/build/release"

# The bare root: the tarball at /mw, Go at its own path, the examples at
# their scratch path (so that both runs print the same absolute paths).
goroot=$(go env GOROOT)
work="$scratch/work"
mkdir -p "$work"
cp -r "$root/examples/gormshop" "$root/examples/shop" "$work/"
bare="$scratch/root"
mkdir -p "$bare/mw" "$bare$goroot" "$bare$work" "$bare/tmp" "$bare/dev" "$bare/proc"
touch "$bare/dev/null"
outside_env=(HOME="$scratch/home" GOCACHE="$scratch/gocache" GOPATH="$scratch/gopath")
inside_env=(HOME=/tmp GOCACHE=/tmp/gocache GOPATH=/tmp/gopath)
common_env=(PATH="$goroot/bin:/usr/bin:/bin" GOTOOLCHAIN=local GOFLAGS=-mod=mod
  GOPROXY=off CGO_ENABLED=0 LC_ALL=C)

# in_bare DIR COMMAND...: runs COMMAND (paths inside the bare root) in DIR.
# The mounts live in a mount namespace of their own and vanish with it.
# extra_env: more VAR=value settings for the run.
extra_env=()
unshare_bin=$(command -v unshare)
mount_bin=$(command -v mount)
in_bare() {
  local dir=$1
  shift
  # shellcheck disable=SC2016  # the inner shell expands its arguments
  env -i "${common_env[@]}" "${inside_env[@]}" PATH="$goroot/bin:/mw/bin" "${extra_env[@]}" \
    "$unshare_bin" -m --propagation private /bin/sh -c '
      unshare=$1 mount=$2 bare=$3 dist=$4 goroot=$5 work=$6 dir=$7
      shift 7
      "$mount" --bind "$dist" "$bare/mw" &&
      "$mount" --bind -o ro "$goroot" "$bare$goroot" &&
      "$mount" --bind "$work" "$bare$work" &&
      "$mount" --bind /dev/null "$bare/dev/null" &&
      "$mount" -t proc proc "$bare/proc" &&
      exec "$unshare" --root="$bare" --wd="$dir" "$@"' \
    sh "$unshare_bin" "$mount_bin" "$bare" "$dist" "$goroot" "$work" "$dir" "$@"
}
# outside DIR COMMAND...: the same with the machine's own root.
outside() {
  local dir=$1
  shift
  (cd "$dir" && env -i "${common_env[@]}" "${outside_env[@]}" "$@")
}

# The bare root has no shell, so each run is one program; a report
# conversion reads the file that an earlier run wrote. In the arguments
# @BIN@ stands for the folder of the build's programs.
# SORTED names the streams that carry trace lines, which concurrent passes
# may interleave: they are compared as sorted lines; the rest byte for byte.
run_pair() {  # run_pair LABEL DIR STDIN_FILE SORTED COMMAND ARGS...
  local label=$1 dir=$2 stdin=$3 sorted=$4
  shift 4
  local a="$scratch/out/$label.normal" b="$scratch/out/$label.release"
  mkdir -p "$scratch/out"
  set +e
  outside "$dir" "${@//@BIN@/$normal}" <"$stdin" >"$a.stdout" 2>"$a.stderr"
  echo $? >"$a.status"
  in_bare "$dir" "${@//@BIN@//mw/bin}" <"$stdin" >"$b.stdout" 2>"$b.stderr"
  echo $? >"$b.status"
  set -e
  local same=1 part
  for part in stdout stderr status; do
    if [[ " $sorted " == *" $part "* ]]; then
      sort "$a.$part" >"$a.$part.sorted"
      sort "$b.$part" >"$b.$part.sorted"
      cmp -s "$a.$part.sorted" "$b.$part.sorted" && continue
      same=0
      echo "  $label: $part differs (as sorted lines):"
      diff "$a.$part.sorted" "$b.$part.sorted" | sed -n '1,20p' || true
    elif ! cmp -s "$a.$part" "$b.$part"; then
      same=0
      echo "  $label: $part differs:"
      diff "$a.$part" "$b.$part" | sed -n '1,20p' || true
    fi
  done
  printf '  %-28s exit %s, %4d stdout lines, %4d stderr lines\n' "$label" \
    "$(cat "$b.status")" "$(wc -l <"$b.stdout")" "$(wc -l <"$b.stderr")"
  [ "$same" = 1 ]
}

echo "== runs in the bare root, compared with build/release"
docs=https://example.com/docs/checks.md
for ex in gormshop shop; do
  dir="$work/$ex"
  # Plain output: findings on standard error, trace lines on standard
  # output; -json swaps the two.
  check "$ex: plain" run_pair "$ex.plain" "$dir" /dev/null stdout @BIN@/modelwarden ./...
  check "$ex: -json" run_pair "$ex.json" "$dir" /dev/null stderr @BIN@/modelwarden -json ./...
  check "$ex: sarif" run_pair "$ex.sarif" "$dir" "$scratch/out/$ex.json.release.stdout" "" \
    @BIN@/modelwarden-report -format sarif -docs "$docs"
done
# go vet builds export data for the packages' imports first, so this run
# also shows the Go toolchain working inside the bare root.
# The profiles: the CPU profiler and tcmalloc's heap profiler are linked
# in statically as well, and must write their files from the bare root.
prof="$work/prof"
mkdir -p "$prof"
check "gormshop: -cpuprofile -memprofile" run_pair gormshop.prof "$work/gormshop" /dev/null stdout \
  @BIN@/modelwarden -cpuprofile "$prof/cpu" -memprofile "$prof/mem" ./...
check "gormshop: profiles written in the bare root" test -s "$prof/cpu" -a -s "$prof/mem"
# A heap profile whose samples lost their stacks has a line "@" and little
# else; a whole one has hundreds of stacks of three frames or more.
stacks=$(grep -cE '@( 0x[0-9a-f]+){3}' "$prof/mem" || true)
echo "  heap profile: $stacks stacks of three frames or more"
check "gormshop: the heap profile has stacks" test "$stacks" -ge 100
# go vet prints each package's findings as its run ends.
check "gormshop: go vet -vettool" run_pair gormshop.vet "$work/gormshop" /dev/null "stdout stderr" \
  go vet -vettool=@BIN@/modelwarden ./...

# OpenSSL's configuration is not read: one that loads a provider module
# the static programs cannot load must not cost them SHA-256 (the build ID
# of -V=full, which go vet asks for, and report fingerprints).
cat >"$work/openssl.cnf" <<'EOF_CNF'
openssl_conf = openssl_init
[openssl_init]
providers = provider_sect
[provider_sect]
broken = broken_sect
[broken_sect]
module = /nonexistent/broken.so
activate = 1
EOF_CNF
extra_env=(OPENSSL_CONF="$work/openssl.cnf")
check "-V=full under an OpenSSL configuration that loads a missing module" \
  in_bare "$work" /mw/bin/modelwarden -V=full
gitlab_report() {
  in_bare "$work" /mw/bin/modelwarden-report -format gitlab \
    <"$scratch/out/gormshop.json.release.stdout" >"$scratch/out/gitlab.json"
}
check "gitlab report under that configuration" gitlab_report
check "the fingerprints are there" grep -q '"fingerprint": "[0-9a-f]' "$scratch/out/gitlab.json"
extra_env=()

if [ "$fail" = 0 ]; then
  echo "check-release: all passed"
else
  echo "check-release: FAILED" >&2
fi
exit "$fail"
