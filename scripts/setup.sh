#!/usr/bin/env bash
# Installs the Debian packages Pace Book needs, when they are missing:
#   scripts/setup.sh run    what `make run` needs to build and run the programs
#   scripts/setup.sh test   that and what `make test`, the fuzzing, the sanitizer builds and
#                           `make deb` need (the default)
# Safe to run again: it installs nothing when everything is there. When another program (a
# desktop's updater) holds the package manager, it waits up to two minutes for it, saying so.
set -euo pipefail

run_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-symbola
    libsqlite3-dev sqlite3 libpng-dev
    libcli11-dev libpugixml-dev libcsv-dev libgeographiclib-dev zlib1g-dev nettle-dev
)
test_packages=(
    clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick time desktop-file-utils openbox icewm fluxbox
    clang-16 libclang-rt-16-dev
    debhelper dpkg-dev lintian appstream bash-completion man-db
)

set_name=${1:-test}
case "$set_name" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "setup: usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

# How long to wait for the package manager's lock, and how often to try again.
lock_wait_seconds=${PACEBOOK_SETUP_LOCK_WAIT:-120}
lock_retry_seconds=${PACEBOOK_SETUP_LOCK_RETRY:-5}

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# apt-get with its arguments; while another program holds the package manager's lock, tried
# again until the wait is over.
apt_get() {
    local deadline=$((SECONDS + lock_wait_seconds)) output has_said=
    while true; do
        if output=$("${sudo[@]}" apt-get "$@" 2>&1); then
            [[ -z "$output" ]] || printf '%s\n' "$output"
            return 0
        fi
        if ! grep -qE 'Could not get lock|Unable to acquire|Unable to lock' <<<"$output" ||
            ((SECONDS >= deadline)); then
            printf '%s\n' "$output" >&2
            [[ -z "$has_said" ]] ||
                echo "setup: the package manager was still in use after $lock_wait_seconds seconds" >&2
            return 1
        fi
        if [[ -z "$has_said" ]]; then
            echo "setup: another program (a desktop's updater?) is using the package manager;" \
                "waiting up to $lock_wait_seconds seconds for it"
            has_said=yes
        fi
        sleep "$lock_retry_seconds"
    done
}

echo "setup: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
