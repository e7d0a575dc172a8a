#!/usr/bin/env bash
# Installs the Debian packages Pace Book needs to build, test and run, when they are missing.
# Safe to run again: it installs nothing when everything is there.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format
    libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2 libsqlite3-dev sqlite3 libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev libpugixml-dev libcsv-dev libgeographiclib-dev zlib1g-dev nettle-dev
    xvfb xauth xdotool imagemagick time desktop-file-utils
    clang-16 libclang-rt-16-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
