#!/usr/bin/env bash
# The pre-commit hook: runs `modelwarden ./...` once in each Go module that
# holds one of the files named (pre-commit names the changed files,
# relative to the repository's root), so that a module in a subdirectory,
# or several modules in one repository, are checked as well as one at the
# root. A file in no module is left alone. The exit status is the highest
# of the runs' (3: findings; 1: errors).
set -uo pipefail

declare -A modules=()
for file in "$@"; do
  dir=$(dirname -- "$file")
  while :; do
    if [ -f "$dir/go.mod" ]; then
      modules["$dir"]=1
      break
    fi
    [ "$dir" = . ] || [ "$dir" = / ] && break
    dir=$(dirname -- "$dir")
  done
done

status=0
while IFS= read -r dir; do
  [ -n "$dir" ] || continue
  (cd -- "$dir" && modelwarden ./...)
  s=$?
  [ "$s" -gt "$status" ] && status=$s
done < <(printf '%s\n' "${!modules[@]}" | LC_ALL=C sort)
exit "$status"
