#!/usr/bin/env bash
# Builds the Debian package of a build folder, unpacks it into a scratch
# root as dpkg would install it, and runs the installed programs on
# examples/shop: they must print what the build folder's programs print,
# with no LD_LIBRARY_PATH (the libraries come from the Depends line).
#
#   checkPackage.sh <build folder> <source folder>
set -uo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "checkPackage: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

# The run-time dependencies: the shared libraries we link, and a word on go.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsimdjson libutf8proc libssl libgoogle-perftools libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
grep -q 'needs the go command' <<<"$description" ||
  fail "the description does not say that the go command is needed"

dpkg -x "$deb" "$tmp/root" || fail "dpkg -x failed"
bin=$tmp/root/usr/bin
for f in "$bin/modelwarden" "$bin/modelwarden-report" "$tmp/root/usr/share/doc/modelwarden/checks.md"; do
  [ -f "$f" ] || fail "the package does not hold ${f#"$tmp/root"}"
done
cmp -s "$tmp/root/usr/share/doc/modelwarden/checks.md" "$src/docs/checks.md" ||
  fail "the packaged checks page differs from docs/checks.md"
# Debian's copyright file, in its machine-readable format, with the
# repository's license or the word that none is chosen yet.
copyright=$tmp/root/usr/share/doc/modelwarden/copyright
[ -f "$copyright" ] || fail "the package does not hold /usr/share/doc/modelwarden/copyright"
[ "$(sed -n 1p "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file does not start with the format's Format line"
if [ -f "$src/LICENSE" ]; then
  first=$(grep -m1 -v '^[[:space:]]*$' "$src/LICENSE")
  grep -qF " $first" "$copyright" || fail "the copyright file does not carry LICENSE ($first)"
else
  grep -q '^License: not-yet-chosen$' "$copyright" ||
    fail "without LICENSE the copyright file must say that no license is chosen"
fi
# Every library the programs need resolves on this system.
for prog in "$bin/modelwarden" "$bin/modelwarden-report"; do
  libs=$(ldd "$prog")
  if grep -q 'not found' <<<"$libs"; then fail "$libs"; fi
done

run() {  # run <dir> <program> <args...> -> <dir>/{out,err,status}
  local out=$1; shift
  mkdir -p "$out"
  (cd "$src/examples/shop" && GOTOOLCHAIN=local GOPROXY=off GOFLAGS= \
    "$@" >"$out/out" 2>"$out/err"; echo $? >"$out/status")
}
run "$tmp/built" "$build/modelwarden" ./...
run "$tmp/installed" "$bin/modelwarden" ./...
for f in err status; do
  cmp -s "$tmp/built/$f" "$tmp/installed/$f" ||
    fail "installed and built modelwarden differ in $f: $(diff "$tmp/built/$f" "$tmp/installed/$f")"
done
# Trace lines of concurrent passes may interleave: compare them as sets.
cmp -s <(sort "$tmp/built/out") <(sort "$tmp/installed/out") || fail "trace lines differ"
[ "$(cat "$tmp/installed/status")" = 3 ] || fail "examples/shop has findings, yet status $(cat "$tmp/installed/status")"

# The installed converter links into the installed checks page.
run "$tmp/json" "$bin/modelwarden" -json ./...
"$bin/modelwarden-report" -format sarif <"$tmp/json/out" >"$tmp/sarif" || fail "modelwarden-report failed"
grep -qF "\"helpUri\": \"file://$tmp/root/usr/share/doc/modelwarden/checks.md#" "$tmp/sarif" ||
  fail "help links do not point at the installed checks page: $(grep -m1 helpUri "$tmp/sarif")"
echo "checkPackage: $(basename "$deb") installs and runs"
