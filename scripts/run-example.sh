#!/usr/bin/env bash
# Sets up the machine, builds modelwarden and runs it on the example module.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target modelwarden -j "$(nproc)" >/dev/null
cd examples/shop
exec "$root/build/release/modelwarden" "$@" ./...
