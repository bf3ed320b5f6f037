#!/usr/bin/env bash
# Installs the Debian packages that building and testing modelwarden need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libbenchmark-dev
  libsimdjson-dev libutf8proc-dev libssl-dev libgoogle-perftools-dev
  libtomlplusplus-dev
  clang-14 libclang-rt-14-dev
  python3-jsonschema
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != 'install ok installed' ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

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
