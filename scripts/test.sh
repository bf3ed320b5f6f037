#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: a release build (with
# warnings as errors), then the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the concurrency tests under
# ThreadSanitizer, then clang's compile-time check of the locking
# (-Wthread-safety) over the libraries. Set MW_PRESETS to choose the builds,
# e.g. MW_PRESETS=release scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
presets=${MW_PRESETS:-"release asan-ubsan tsan thread-safety"}
for preset in $presets; do
  echo "=== $preset"
  cmake --preset "$preset" -DMW_WERROR=ON >/dev/null
  if [ "$preset" = thread-safety ]; then
    # A compile-time check: the libraries are all it needs to see, and
    # there is nothing to run.
    cmake --build --preset "$preset" -j "$jobs" \
      --target mw_driver mw_nullSafetyCheck mw_relationsCheck mw_gormschema
    continue
  fi
  cmake --build --preset "$preset" -j "$jobs"
  case "$preset" in
    release) ctest --preset "$preset" -j "$jobs" ;;
    # The sanitizer builds skip the long differential and end-to-end runs
    # that the release build already covers; tsan runs only what exercises
    # threads.
    asan-ubsan) ctest --preset "$preset" -j "$jobs" -LE slow ;;
    tsan) ctest --preset "$preset" -j "$jobs" -L concurrency ;;
    *) ctest --preset "$preset" -j "$jobs" ;;
  esac
done
