#!/usr/bin/env bash
# Sets up the machine, builds modelwarden and runs it on an example module:
# examples/gormshop under GORM's rules (its modelwarden.toml), or the one
# MW_EXAMPLE names (MW_EXAMPLE=shop: the built-in rules on examples/shop).
# Arguments are passed on to modelwarden before the pattern ./...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target modelwarden -j "$(nproc)" >/dev/null
cd "examples/${MW_EXAMPLE:-gormshop}"
exec "$root/build/release/modelwarden" "$@" ./...
