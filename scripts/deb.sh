#!/usr/bin/env bash
# Builds the Debian package with the distribution's tools (dpkg-buildpackage and debhelper, from
# debian/) and leaves it in DIST_DIR as pacebook_VERSION_ARCH.deb, with its -dbgsym package
# (the debugging information), .buildinfo and .changes beside it.
#   scripts/deb.sh SOURCE_DIR DIST_DIR PACKAGE_BUILD_DIR
# PACKAGE_BUILD_DIR is the CMake build tree of the package, kept for the next build. Prints the
# .deb's path last.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
mkdir -p "$2" "$3"
dist_dir=$(cd "$2" && pwd)
build_dir=$(cd "$3" && pwd)

cd "$source_dir"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
name=pacebook_${version}_${arch}
jobs=${JOBS:-4}

rm -f "$dist_dir"/pacebook_"$version"_*.deb "$dist_dir"/pacebook-dbgsym_"$version"_*.deb
export PACEBOOK_PACKAGE_BUILD_DIR=$build_dir PACEBOOK_DIST_DIR=$dist_dir
export DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}"
dpkg-buildpackage --build=binary --no-sign \
    --buildinfo-option=-u"$dist_dir" --buildinfo-file="$dist_dir/$name.buildinfo" \
    --changes-option=-u"$dist_dir" --changes-file="$dist_dir/$name.changes" >&2
# What the build left in debian/ for dpkg-genchanges.
debian/rules clean >&2
echo "$dist_dir/$name.deb"
