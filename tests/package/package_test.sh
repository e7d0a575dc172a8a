#!/usr/bin/env bash
# Builds the Debian package, runs lintian on it, unpacks it into a scratch root and starts the
# unpacked program under Xvfb with a scratch home: its tables appear in $XDG_DATA_HOME/pacebook, the
# face helper is started from libexec, the help file opens, and pacebook-log finds the same log
# without --dir. Checks what the package holds beside the programs: stripped programs, the manual
# pages (pacebook-log's the same as its --help), the bash completion, the launcher and the
# AppStream metainfo.
# In CI (root and CI=true) it also installs the package with apt-get, runs both programs from the
# PATH, removes the package and checks that the tables stay; nothing of it is left installed.
#   package_test.sh SOURCE_DIR WORK_DIR
# WORK_DIR keeps the package's build tree, so a second run builds only what changed.
set -euo pipefail
source_dir=$1
work_dir=$2

scratch=$(mktemp -d)
server_pid=
program_pid=
installed=
cleanup() {
    [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
    [[ -z "$server_pid" ]] || kill "$server_pid" 2>/dev/null || true
    if [[ -n "$installed" ]]; then
        apt-get remove -y -qq pacebook >/dev/null 2>&1 || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Polls a command for up to ten seconds.
wait_for() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

started=$SECONDS
deb=$(JOBS=${PACEBOOK_PACKAGE_JOBS:-4} bash "$source_dir/scripts/deb.sh" "$source_dir" \
    "$work_dir/dist" "$work_dir/build" 2>"$scratch/build.log") || {
    tail -n 40 "$scratch/build.log" >&2
    echo "FAIL: the package does not build" >&2
    exit 1
}
echo "the package built in $((SECONDS - started)) seconds: $deb"
[[ "$(basename "$deb")" =~ ^pacebook_[0-9][^_]*_[a-z0-9]+\.deb$ ]] || fail "the package's name: $deb"

# lintian's own exit status fails on an error; the rest is shown.
lintian --allow-root --display-info "${deb%.deb}.changes" || fail "lintian reports errors"

root=$scratch/root
dpkg -x "$deb" "$root"
for program in usr/bin/pacebook usr/bin/pacebook-log usr/libexec/pacebook/pacebook-faces; do
    [[ -x "$root/$program" ]] || fail "$program is not in the package"
    if readelf -S "$root/$program" 2>/dev/null | grep -qE '\.(symtab|debug_info)'; then
        fail "$program is not stripped"
    fi
done
for file in usr/share/pacebook/pacebook.hlp usr/share/man/man1/pacebook.1.gz \
    usr/share/man/man1/pacebook-log.1.gz usr/share/bash-completion/completions/pacebook-log \
    usr/share/applications/pacebook.desktop usr/share/metainfo/org.pacebook.PaceBook.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/pacebook.png; do
    [[ -f "$root/$file" ]] || fail "$file is not in the package"
done
desktop-file-validate "$root/usr/share/applications/pacebook.desktop" || fail "the launcher"
grep -qxF "Exec=pacebook" "$root/usr/share/applications/pacebook.desktop" ||
    fail "the launcher does not start pacebook from the PATH"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.pacebook.PaceBook.metainfo.xml" ||
    fail "the AppStream metainfo does not validate"
for picture in "$source_dir"/docs/screenshots/*.png; do
    grep -qF "/$(basename "$picture")</image>" "$root/usr/share/metainfo/org.pacebook.PaceBook.metainfo.xml" ||
        fail "the metainfo lacks the README's $(basename "$picture")"
done
version=$(dpkg-deb -f "$deb" Version)
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/org.pacebook.PaceBook.metainfo.xml" ||
    fail "the metainfo's release is not the package's version $version (CMakeLists.txt's project)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsqlite3-0 libfontconfig1 libsdl2-2.0-0 libfreetype6 fonts-liberation2; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends does not name $needed: $depends"
done

# The program and the companion, each as a user with a home of their own.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data
mkdir -p "$HOME"
unset XDG_RUNTIME_DIR
tables=$XDG_DATA_HOME/pacebook

# pacebook-log's manual page says what its --help says, and --help names the tables' folder.
help_text=$("$root/usr/bin/pacebook-log" --help)
grep -qxF "       Without --dir it works on the tables in $tables/" <<<"$help_text" ||
    fail "--help does not name $tables/: $(tail -n 2 <<<"$help_text")"
words() { tr -s ' \n' '\n\n'; }
MANWIDTH=80 man -l "$root/usr/share/man/man1/pacebook-log.1.gz" 2>"$scratch/man.err" |
    sed '$d' | words >"$scratch/man.words"
sed '/^THIS COPY$/,$d' <<<"$help_text" | words >"$scratch/help.words"
diff -u "$scratch/help.words" "$scratch/man.words" >&2 || fail "the manual page is not --help"
[[ ! -s "$scratch/man.err" ]] || fail "man warns: $(cat "$scratch/man.err")"
man -l "$root/usr/share/man/man1/pacebook.1.gz" >/dev/null 2>&1 || fail "pacebook(1) does not open"

# The completion offers the commands, every option of the manual, and files by their extension.
complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _pacebook_log pacebook-log "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$root/usr/share/bash-completion/completions/pacebook-log" "$@"
}
[[ "$(complete_words pacebook-log "" | tr '\n' ' ')" == "backup check export import repair restore stats " ]] ||
    fail "the completion's commands: $(complete_words pacebook-log "")"
for option in $(sed -n '/^OPTIONS$/,/^EXIT STATUS$/p' <<<"$help_text" | grep -oE '^ {7}--[a-z-]+' | sort -u); do
    found=
    for command in export import check repair backup stats; do
        complete_words pacebook-log "$command" -- | grep -qxF -- "$option" && found=yes
    done
    complete_words pacebook-log -- | grep -qxF -- "$option" && found=yes
    [[ -n "$found" ]] || fail "the completion never offers $option"
done
mkdir -p "$scratch/files/watch"
touch "$scratch/files/run.gpx" "$scratch/files/race.fit.gz" "$scratch/files/notes.txt"
(cd "$scratch/files" && [[ "$(complete_words pacebook-log import "" | tr '\n' ' ')" == \
    "race.fit.gz run.gpx watch/ " || "$(complete_words pacebook-log import "" | tr '\n' ' ')" == \
    "race.fit.gz run.gpx watch " ]]) ||
    fail "import completes other files: $(cd "$scratch/files" && complete_words pacebook-log import "")"

# An X server of the test's own.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server_pid=$!
exec 3>&-
wait_for test -s "$scratch/display" || { echo "FAIL: Xvfb does not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")

# Starts a program, waits for its notice and its tables, opens the help on F1, and ends it.
start_pacebook() {
    local program=$1
    "$program" 2>"$scratch/pacebook.err" &
    program_pid=$!
    local window=
    wait_for xdotool search --onlyvisible --name '^Pace Book for Windows$' &&
        window=$(xdotool search --onlyvisible --name '^Pace Book for Windows$' | head -n 1)
    if [[ -z "$window" ]]; then
        fail "$program shows no window: $(cat "$scratch/pacebook.err")"
    else
        wait_for test -s "$tables/JOGTABLE.db" -a -s "$tables/JOGUSER.db" ||
            fail "$program made no tables in $tables: $(ls -A "$tables" 2>&1)"
        { xdotool windowfocus --sync "$window" && xdotool key --delay 20 F1; } ||
            fail "F1 cannot be pressed in $program's window"
        wait_for xdotool search --onlyvisible --name '^Pace Book Help - Index$' ||
            fail "$program's help does not open on its index: $(xdotool search --name Help getwindowname %@ 2>&1)"
    fi
    kill "$program_pid" 2>/dev/null || fail "$program ended before it was closed"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

# The face helper of the unpacked program is the one under its own prefix.
helper=$root/usr/libexec/pacebook/pacebook-faces
mv "$helper" "$helper.real"
printf '#!/bin/sh\n: >"%s"\nexec "$0.real" "$@"\n' "$scratch/helper-ran" >"$helper"
chmod +x "$helper"
start_pacebook "$root/usr/bin/pacebook"
[[ -e "$scratch/helper-ran" ]] || fail "the face helper in $root/usr/libexec/pacebook was not started"
[[ "$(stat -c %a "$tables")" == 700 ]] || fail "$tables is not the user's own (mode $(stat -c %a "$tables"))"
[[ ! -e "$root/usr/bin/JOGTABLE.db" ]] || fail "the tables were made beside the program"
"$root/usr/bin/pacebook-log" check || fail "pacebook-log check does not find the log in $tables"

# A home where no folder can be made: said on the screen and on standard error, and the program
# ends rather than run with nowhere to keep a run.
: >"$scratch/not-a-folder"
HOME=$scratch/not-a-folder XDG_DATA_HOME= "$root/usr/bin/pacebook" 2>"$scratch/nowhere.err" &
program_pid=$!
wait_for xdotool search --onlyvisible --name '^Error$' || fail "no message says there is no folder"
xdotool key --delay 20 Return || true
status=0
wait "$program_pid" || status=$?
program_pid=
[[ "$status" == 4 ]] || fail "without a folder for the log the program ends with $status"
grep -qF "$scratch/not-a-folder/.local/share/pacebook/" "$scratch/nowhere.err" ||
    fail "the message does not name the folder: $(cat "$scratch/nowhere.err")"

if [[ "${CI:-}" == true && "$(id -u)" == 0 ]]; then
    [[ "$(dpkg-query -W -f='${db:Status-Status}' pacebook 2>/dev/null)" != installed ]] ||
        { echo "FAIL: pacebook is installed already; remove it first" >&2; exit 1; }
    dpkg-query -W -f='${Package}\n' | sort >"$scratch/before"
    installed=yes
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" ||
        fail "apt-get install $deb"
    rm -rf "$tables"
    [[ "$(command -v pacebook)" == /usr/bin/pacebook ]] || fail "pacebook is not on the PATH"
    start_pacebook pacebook
    pacebook-log check || fail "the installed pacebook-log does not find the log"
    man -w pacebook-log >/dev/null || fail "man pacebook-log finds no page"
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pacebook || fail "apt-get remove pacebook"
    installed=
    [[ "$(dpkg-query -W -f='${db:Status-Status}' pacebook 2>/dev/null)" != installed ]] ||
        fail "pacebook is still installed"
    [[ ! -e /usr/bin/pacebook && ! -e /usr/libexec/pacebook && ! -e /usr/share/pacebook ]] ||
        fail "files of the package are left"
    dpkg-query -W -f='${Package}\n' | sort >"$scratch/after"
    left=$(comm -13 "$scratch/before" "$scratch/after" | tr '\n' ' ')
    [[ -z "$left" ]] || {
        fail "installing the package left these installed: $left"
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq $left || true
    }
    [[ -s "$tables/JOGTABLE.db" && -s "$tables/JOGUSER.db" ]] ||
        fail "removing the package took the tables"
fi

if ((failures > 0)); then
    echo "$failures failures" >&2
    exit 1
fi
echo "the package test passed in $((SECONDS - started)) seconds"
