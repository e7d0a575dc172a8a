#!/usr/bin/env bash
# Installs Pace Book for the user, or removes it again.
#
#   scripts/install.sh install   BUILD_DIR PREFIX PROGRAM...
#   scripts/install.sh uninstall PREFIX PROGRAM...
#
# install copies the programs and the help file into PREFIX, a directory of the program's own
# where it keeps its tables, and puts a launcher (pacebook.desktop) and the stopwatch icon at
# every size the build drew into the user's data directory ($XDG_DATA_HOME, by default
# ~/.local/share), so Pace Book shows in the desktop's application menu. uninstall removes the
# launcher, the icons, the programs and the help file, and PREFIX itself only when nothing is
# left in it: the runner's tables (JOGTABLE.db, JOGUSER.db) always stay.
set -euo pipefail

readonly APP_ID=pacebook
readonly HELP_FILE=pacebook.hlp

die() {
    echo "install: $*" >&2
    exit 1
}

# The freedesktop base directory rule: an unset, empty or relative XDG_DATA_HOME means
# ~/.local/share.
data_home() {
    if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
        echo "$XDG_DATA_HOME"
    else
        [[ -n "${HOME:-}" ]] || die "neither XDG_DATA_HOME nor HOME is set"
        echo "$HOME/.local/share"
    fi
}

# One argument of an Exec key: in double quotes, with '"', '`', '$' and '\' escaped, then the
# string rule's doubling of every '\' and the field-code rule's doubling of '%'.
exec_argument() {
    local argument=$1
    argument=${argument//\\/\\\\}
    argument=${argument//\"/\\\"}
    argument=${argument//\`/\\\`}
    argument=${argument//\$/\\\$}
    argument="\"$argument\""
    argument=${argument//\\/\\\\}
    echo "${argument//%/%%}"
}

# A string value: '\' doubled.
string_value() {
    echo "${1//\\/\\\\}"
}

write_desktop_entry() {
    local prefix=$1 file=$2
    {
        echo "[Desktop Entry]"
        echo "Type=Application"
        echo "Version=1.4"
        echo "Name=Pace Book"
        echo "GenericName=Jogging Log"
        echo "Comment=Record your runs and see your totals, reports and graphs"
        echo "Exec=$(exec_argument "$prefix/$APP_ID")"
        echo "Path=$(string_value "$prefix")"
        echo "Icon=$APP_ID"
        echo "Terminal=false"
        echo "Categories=Utility;"
        echo "Keywords=jogging;running;log;training;distance;pace;"
    } >"$file"
}

install_all() {
    local build=$1 prefix=$2
    shift 2
    [[ "$prefix" != *$'\n'* ]] || die "the install directory's name holds a line break"
    local program
    for program in "$@" ; do
        [[ -x "$build/$program" ]] || die "$build/$program is not built"
    done
    [[ -f "$build/$HELP_FILE" ]] || die "$build/$HELP_FILE is not built"
    local icons=("$build"/icons/"$APP_ID"-*.png)
    [[ -f "${icons[0]}" ]] || die "the icons in $build/icons are not drawn"

    mkdir -p "$prefix"
    prefix=$(cd "$prefix" && pwd)
    for program in "$@"; do
        install -m 755 "$build/$program" "$prefix/$program"
    done
    install -m 644 "$build/$HELP_FILE" "$prefix/$HELP_FILE"

    local data icon size
    data=$(data_home)
    for icon in "${icons[@]}"; do
        size=${icon##*-}
        size=${size%.png}
        install -D -m 644 "$icon" "$data/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    done
    # Icon themes notice new icons by the theme directory's time.
    touch "$data/icons/hicolor"
    mkdir -p "$data/applications"
    write_desktop_entry "$prefix" "$data/applications/$APP_ID.desktop.new"
    mv -f "$data/applications/$APP_ID.desktop.new" "$data/applications/$APP_ID.desktop"
    echo "Pace Book is installed in $prefix and in the application menu."
}

uninstall_all() {
    local prefix=$1
    shift
    local data
    data=$(data_home)
    rm -f "$data/applications/$APP_ID.desktop"
    local icon
    for icon in "$data"/icons/hicolor/*/apps/"$APP_ID".png; do
        [[ -f "$icon" ]] || continue
        rm -f "$icon"
        # The size folders that held only this icon go with it.
        rmdir --ignore-fail-on-non-empty "${icon%/*}" "${icon%/apps/*}"
    done
    local program
    for program in "$@"; do
        rm -f "$prefix/$program"
    done
    rm -f "$prefix/$HELP_FILE"
    if [[ -d "$prefix" ]]; then
        rmdir --ignore-fail-on-non-empty "$prefix"
    fi
    if [[ -d "$prefix" ]]; then
        echo "Pace Book is removed; your log stays in $prefix."
    else
        echo "Pace Book is removed."
    fi
}

case "${1:-}" in
install)
    [[ $# -ge 4 ]] || die "usage: $0 install BUILD_DIR PREFIX PROGRAM..."
    shift
    install_all "$@"
    ;;
uninstall)
    [[ $# -ge 3 ]] || die "usage: $0 uninstall PREFIX PROGRAM..."
    shift
    uninstall_all "$@"
    ;;
*)
    die "usage: $0 install BUILD_DIR PREFIX PROGRAM... | uninstall PREFIX PROGRAM..."
    ;;
esac
