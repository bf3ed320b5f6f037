#!/usr/bin/env bash
# Makes the release tarball modelwarden_<version>_linux_amd64.tar.gz in
# build/dist/: both programs, fully static so that they run on any x86-64
# Linux, with the checks page, the license, a short README and the notices
# of the libraries linked into them. Run by hand on a Debian 12 machine; CI
# does not run it (it is a second full build).
#
# Usage: scripts/release.sh [VERSION]    (default: MW_PACKAGE_VERSION of
#                                         cmake/packaging.cmake)
#
# The license is the repository's LICENSE file (or LICENSE.md, LICENSE.txt,
# COPYING); without one the script stops before building.
#
# simdjson: Debian 12 ships it only as a shared library, so the static
# build compiles its amalgamated simdjson.cpp. The sources are Debian's
# own source tarball of the version Debian 12 packages, fetched from the
# Debian archive into build/release-static/_deps/ and checked against the
# SHA-256 that the package's .dsc lists. MW_DEBIAN_MIRROR names another
# Debian mirror.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

simdjson_version=3.0.1
simdjson_sha256=156b1bc5eb0561b2bd166b46d191fd3d95a3e709cc63761477d3b7aec2b6e9ed
mirror=${MW_DEBIAN_MIRROR:-http://deb.debian.org/debian}
preset=release-static
build="build/$preset"
deps="$build/_deps"

die() {
  echo "release: $*" >&2
  exit 1
}

# The version: the argument, else the Debian package's version.
version=${1:-}
if [ -z "$version" ]; then
  version=$(sed -n 's/^set(MW_PACKAGE_VERSION "\([^"]*\)".*/\1/p' cmake/packaging.cmake)
fi
[[ $version =~ ^[0-9A-Za-z][0-9A-Za-z.+~-]*$ ]] || die "bad version '$version'"

license=""
for f in LICENSE LICENSE.md LICENSE.txt COPYING; do
  if [ -f "$f" ]; then
    license=$f
    break
  fi
done
[ -n "$license" ] || die "no LICENSE file at the repository root: the tarball must carry the \
project's license, and choosing one is the owners' decision; add LICENSE and run again"

scripts/setup.sh

# simdjson's amalgamated sources, pinned by version and checksum.
archive="$deps/simdjson_${simdjson_version}.orig.tar.gz"
mkdir -p "$deps"
if [ ! -f "$archive" ] || ! echo "$simdjson_sha256  $archive" | sha256sum -c --quiet - 2>/dev/null; then
  echo "release: fetching simdjson $simdjson_version's source from $mirror"
  curl -fsSL -o "$archive.part" \
    "$mirror/pool/main/s/simdjson/simdjson_${simdjson_version}.orig.tar.gz"
  echo "$simdjson_sha256  $archive.part" | sha256sum -c --quiet - ||
    die "simdjson's source tarball does not have the expected SHA-256"
  mv "$archive.part" "$archive"
fi
rm -rf "$deps/simdjson"
mkdir -p "$deps/simdjson"
tar -xzf "$archive" -C "$deps/simdjson" --strip-components=2 \
  "simdjson-$simdjson_version/singleheader/simdjson.cpp" \
  "simdjson-$simdjson_version/singleheader/simdjson.h"
tar -xzf "$archive" -C "$deps/simdjson" --strip-components=1 \
  "simdjson-$simdjson_version/LICENSE"

cmake --preset "$preset" -DMW_WERROR=ON -DMW_PACKAGE_VERSION="$version" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target modelwarden modelwarden-report

name="modelwarden_${version}_linux_amd64"
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage/$name"
# The installed layout (bin/, share/doc/modelwarden/), so that
# modelwarden-report finds the checks page beside it as it does under /usr.
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
scripts/check-portable.sh "$stage/$name/bin/modelwarden" "$stage/$name/bin/modelwarden-report"

cp "$license" "$stage/$name/LICENSE"
sed "s/@VERSION@/$version/g" scripts/release-readme.md >"$stage/$name/README.md"
# The licenses of what is linked in: simdjson from its source, the rest
# from the Debian packages the archives came from.
notices="$stage/$name/third-party"
mkdir -p "$notices"
cp "$deps/simdjson/LICENSE" "$notices/simdjson.txt"
for pkg in libutf8proc-dev libssl-dev libgoogle-perftools-dev libunwind-dev liblzma-dev \
  libtomlplusplus-dev \
  libstdc++-12-dev libgcc-12-dev libc6-dev; do
  doc="/usr/share/doc/$pkg/copyright"
  [ -f "$doc" ] || die "no copyright file $doc for the notices"
  cp "$doc" "$notices/$pkg.txt"
done

# The same files give the same tarball: entries sorted, owned by root,
# dated at the last commit, no name or time in the gzip header.
mtime=$(git log -1 --format=%ct 2>/dev/null || echo 0)
mkdir -p build/dist
tarball="build/dist/$name.tar.gz"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$mtime" \
  -C "$stage" -cf - "$name" | gzip -n -9 >"$tarball"
(cd build/dist && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "release: $tarball"
cat "$tarball.sha256"
