#!/usr/bin/env bash
# Checks that each ELF program named runs on any x86-64 Linux with glibc
# 2.31 or later: it is fully static (no dynamic section), or it needs only
# glibc's own libraries (libc, libm, libpthread, libdl, librt and the
# dynamic loader) and no glibc symbol version newer than GLIBC_2.31.
# Prints one line per program; exits 1 if any fails, 2 on bad usage.
#
# Usage: check-portable.sh PROGRAM...
set -euo pipefail

max_glibc=2.31

if [ $# -eq 0 ]; then
  echo "usage: check-portable.sh PROGRAM..." >&2
  exit 2
fi

# version_le A B: whether the dotted version A is at most B.
version_le() {
  [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | sed -n 1p)" = "$1" ]
}

status=0
for prog in "$@"; do
  if ! header=$(readelf -h "$prog" 2>/dev/null); then
    echo "$prog: FAIL: not an ELF file"
    status=1
    continue
  fi
  if [[ $header != *"Advanced Micro Devices X86-64"* ]]; then
    echo "$prog: FAIL: not an x86-64 program"
    status=1
    continue
  fi
  dynamic=$(readelf -d "$prog")
  if [[ $dynamic == *"There is no dynamic section"* ]]; then
    echo "$prog: ok: fully static"
    continue
  fi
  bad_libs=()
  while read -r lib; do
    case "$lib" in
      libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | librt.so.1 | ld-linux-x86-64.so.2) ;;
      *) bad_libs+=("$lib") ;;
    esac
  done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic")
  if [ ${#bad_libs[@]} -gt 0 ]; then
    echo "$prog: FAIL: needs libraries other than glibc's: ${bad_libs[*]}"
    status=1
    continue
  fi
  # The highest GLIBC_x.y among the symbols it imports.
  highest=$(objdump -T "$prog" | grep -o 'GLIBC_[0-9][0-9.]*' |
    sed 's/GLIBC_//' | sort -uV | tail -n 1 || true)
  if [ -n "$highest" ] && ! version_le "$highest" "$max_glibc"; then
    echo "$prog: FAIL: needs GLIBC_$highest, newer than GLIBC_$max_glibc"
    status=1
    continue
  fi
  echo "$prog: ok: needs only glibc (highest symbol version GLIBC_${highest:-none})"
done
exit "$status"
