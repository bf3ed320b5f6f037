#!/usr/bin/env bash
# Installs the Debian packages that building and testing modelwarden need.
# Safe to run again: it installs only what is missing.
set -euo pipefail
# shellcheck source=scripts/installPackages.sh
source "$(dirname "$0")/installPackages.sh"

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libbenchmark-dev
  libsimdjson-dev libutf8proc-dev libssl-dev libgoogle-perftools-dev
  libtomlplusplus-dev
  clang-14 libclang-rt-14-dev
  python3-jsonschema
)

install_missing_packages "${packages[@]}"

if ! command -v go >/dev/null 2>&1; then
  echo "setup: the go command is not on PATH; modelwarden needs Go 1.22 or later at run time" >&2
  exit 1
fi

# The tests also compare with the next Go release; the go command fetches
# that toolchain through the module proxy once per machine.
next_go=go1.27.3
if ! GOTOOLCHAIN=$next_go go version >/dev/null 2>&1; then
  echo "setup: cannot get the Go toolchain $next_go (GOTOOLCHAIN=$next_go go version)" >&2
  exit 1
fi
