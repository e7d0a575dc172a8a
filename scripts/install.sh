#!/usr/bin/env bash
# Installs Pace Book for the user, or removes it again.
#
#   scripts/install.sh install   BUILD_DIR PREFIX PROGRAM...
#   scripts/install.sh uninstall PREFIX PROGRAM...
#   scripts/install.sh launcher  FILE
#
# install copies the programs and the help file into PREFIX, a directory of the program's own
# where it keeps its tables, puts a launcher (pacebook.desktop) and the stopwatch icon at every
# size the build drew into the user's data directory ($XDG_DATA_HOME, by default ~/.local/share),
# so Pace Book shows in the desktop's application menu, and links pacebook-log into ~/.local/bin
# (made when missing), which most desktops put on the PATH. uninstall removes the launcher, the
# icons, the link, the programs, the help file and the lock a running copy leaves beside them,
# and PREFIX itself only when nothing is left in it: the runner's tables (JOGTABLE.db,
# JOGUSER.db) always stay. launcher writes the launcher of a system install (the Debian package)
# into FILE, with the same keys as the user's.
set -euo pipefail

readonly APP_ID=pacebook
readonly HELP_FILE=pacebook.hlp
readonly LOCK_FILE=pacebook.lock
# The program a runner types at the terminal, linked into the user's own bin directory.
readonly COMMAND_PROGRAM=pacebook-log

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

bin_home() {
    [[ -n "${HOME:-}" ]] || die "HOME is not set"
    echo "$HOME/.local/bin"
}

is_on_path() {
    case ":${PATH:-}:" in
    *":$1:"*) return 0 ;;
    *) return 1 ;;
    esac
}

# A file of that name that is not our link is someone else's: left alone, and said.
link_command() {
    local prefix=$1 bin link
    bin=$(bin_home)
    link=$bin/$COMMAND_PROGRAM
    mkdir -p "$bin"
    if [[ -e "$link" && ! -L "$link" ]]; then
        echo "install: $link is another program; $COMMAND_PROGRAM is not linked there" >&2
        return
    fi
    ln -sfn "$prefix/$COMMAND_PROGRAM" "$link"
    if ! is_on_path "$bin"; then
        echo "$bin is not on your PATH: add it (for example in ~/.profile) to type $COMMAND_PROGRAM."
    fi
}

unlink_command() {
    local prefix=$1 link
    link=$(bin_home)/$COMMAND_PROGRAM
    if [[ -L "$link" && "$(readlink "$link")" == "$prefix/$COMMAND_PROGRAM" ]]; then
        rm -f "$link"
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

# The launcher; with a prefix, of the program in it, started there; else of the program on the
# PATH (a system install's).
write_desktop_entry() {
    local prefix=$1 file=$2
    {
        echo "[Desktop Entry]"
        echo "Type=Application"
        echo "Version=1.4"
        echo "Name=Pace Book"
        echo "GenericName=Jogging Log"
        echo "Comment=Record your runs and see your totals, reports and graphs"
        if [[ -n "$prefix" ]]; then
            echo "Exec=$(exec_argument "$prefix/$APP_ID")"
            echo "Path=$(string_value "$prefix")"
        else
            echo "Exec=$APP_ID"
        fi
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
    # Stripped: the build's debugging information is most of each file's size.
    for program in "$@"; do
        install -s -m 755 "$build/$program" "$prefix/$program"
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
    local linked=
    for program in "$@"; do
        [[ "$program" != "$COMMAND_PROGRAM" ]] || linked=yes
    done
    [[ -z "$linked" ]] || link_command "$prefix"
    echo "Pace Book is installed in $prefix and in the application menu."
}

uninstall_all() {
    local prefix=$1
    shift
    if [[ -d "$prefix" ]]; then
        prefix=$(cd "$prefix" && pwd)
    fi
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
    rm -f "$prefix/$HELP_FILE" "$prefix/$LOCK_FILE"
    unlink_command "$prefix"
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
launcher)
    [[ $# -eq 2 ]] || die "usage: $0 launcher FILE"
    write_desktop_entry "" "$2"
    ;;
*)
    die "usage: $0 install BUILD_DIR PREFIX PROGRAM... | uninstall PREFIX PROGRAM... | launcher FILE"
    ;;
esac
