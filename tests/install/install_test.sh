#!/usr/bin/env bash
# Installs the built program for a user in a temporary home, checks every file and the launcher,
# uninstalls and checks that only the runner's tables are left.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
script=$source_dir/scripts/install.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_file() { [[ -f "$1" ]] || fail "missing $1"; }
expect_gone() { [[ ! -e "$1" ]] || fail "still there: $1"; }

# A directory name with a blank, a '$' and a '%', which the launcher's Exec key must quote.
export HOME=$scratch/home
export XDG_DATA_HOME=$scratch/data
prefix=$scratch/'Pace Book $1 100%'
mkdir -p "$HOME"

programs=(pacebook pacebook-faces pacebook-log)
bash "$script" install "$build_dir" "$prefix" "${programs[@]}"
for program in "${programs[@]}"; do
    [[ -x "$prefix/$program" ]] || fail "$program is not installed executable"
    if readelf -S "$prefix/$program" | grep -qE '\.(symtab|debug_info)'; then
        fail "$program is installed with its symbols and debugging information"
    fi
done
cmp -s "$build_dir/pacebook.hlp" "$prefix/pacebook.hlp" || fail "the help file is not beside it"

# pacebook-log is linked into ~/.local/bin, made when missing, and runs from there by name.
link=$HOME/.local/bin/pacebook-log
[[ -L "$link" && "$(readlink "$link")" == "$prefix/pacebook-log" ]] ||
    fail "~/.local/bin/pacebook-log does not link to the installed pacebook-log"
PATH="$HOME/.local/bin:$PATH" pacebook-log --help >/dev/null || fail "pacebook-log does not run by name"

entry=$XDG_DATA_HOME/applications/pacebook.desktop
expect_file "$entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the launcher does not validate"
else
    fail "desktop-file-validate is missing (scripts/setup.sh installs desktop-file-utils)"
fi
expected_exec="Exec=\"${scratch//\\/\\\\\\\\}/Pace Book \\\\\$1 100%%/pacebook\""
grep -qxF "$expected_exec" "$entry" || fail "Exec is not $expected_exec: $(grep '^Exec=' "$entry")"
grep -qxF "Icon=pacebook" "$entry" || fail "the launcher names another icon"
grep -qxF "Name=Pace Book" "$entry" || fail "the launcher has another name"

for size in 16 22 24 32 48 64 128 256; do
    icon=$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/pacebook.png
    expect_file "$icon"
    [[ -f "$icon" ]] || continue
    [[ "$(identify -format '%w %h' "$icon")" == "$size $size" ]] || fail "$icon is not $size x $size"
    # Transparent around the watch, opaque in its middle.
    corner=$(convert "$icon" -format '%[fx:int(255*p{0,0}.a)]' info:)
    middle=$(convert "$icon" -format "%[fx:int(255*p{$((size / 2)),$((size * 5 / 8))}.a)]" info:)
    [[ "$corner" == 0 ]] || fail "$icon is not transparent in its corner ($corner)"
    [[ "$middle" == 255 ]] || fail "$icon is not opaque in its middle ($middle)"
done

# The runner's log, as the program leaves it beside itself.
echo "runs" >"$prefix/JOGTABLE.db"
echo "limits" >"$prefix/JOGUSER.db"
: >"$prefix/pacebook.lock"
bash "$script" uninstall "$prefix" "${programs[@]}"
expect_gone "$link"
expect_gone "$prefix/pacebook.lock"
for program in "${programs[@]}"; do
    expect_gone "$prefix/$program"
done
expect_gone "$prefix/pacebook.hlp"
expect_gone "$entry"
remaining=$(find "$XDG_DATA_HOME" -name 'pacebook*' | wc -l)
[[ "$remaining" == 0 ]] || fail "$remaining files of the launcher are left"
[[ "$(cat "$prefix/JOGTABLE.db")" == runs ]] || fail "JOGTABLE.db is not left as it was"
[[ "$(cat "$prefix/JOGUSER.db")" == limits ]] || fail "JOGUSER.db is not left as it was"

# Without XDG_DATA_HOME (or with a relative one) the launcher goes under ~/.local/share; with no
# table in it, the install directory goes too.
for data_home in unset relative; do
    if [[ "$data_home" == unset ]]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME=data; fi
    other=$scratch/other-$data_home
    bash "$script" install "$build_dir" "$other" "${programs[@]}" >/dev/null
    expect_file "$HOME/.local/share/applications/pacebook.desktop"
    expect_file "$HOME/.local/share/icons/hicolor/48x48/apps/pacebook.png"
    bash "$script" uninstall "$other" "${programs[@]}" >/dev/null
    expect_gone "$HOME/.local/share/applications/pacebook.desktop"
    expect_gone "$other"
done

# A pacebook-log in ~/.local/bin that is not our link is someone else's: kept through both.
echo "#!/bin/sh" >"$HOME/.local/bin/pacebook-log"
other=$scratch/foreign-command
bash "$script" install "$build_dir" "$other" "${programs[@]}" >/dev/null 2>&1
bash "$script" uninstall "$other" "${programs[@]}" >/dev/null
[[ ! -L "$HOME/.local/bin/pacebook-log" && "$(cat "$HOME/.local/bin/pacebook-log")" == "#!/bin/sh" ]] ||
    fail "another program's pacebook-log in ~/.local/bin was replaced"

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed, checked and removed"
