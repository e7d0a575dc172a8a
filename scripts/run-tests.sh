#!/usr/bin/env bash
# Runs every test of a build tree with ctest and prints a short progress (a line at every tenth
# of the tests) and each failure in full: its status line and its output, then ctest's summary.
#   scripts/run-tests.sh BUILD_DIR JOBS
set -euo pipefail
build_dir=$1
jobs=$2

cd "$build_dir"
ctest --output-on-failure -j "$jobs" 2>&1 | awk '
    # "  12/1626 Test  #345: Name ....   Passed    0.02 sec"
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
        head = substr($0, 1, RLENGTH)
        sub(/^ +/, "", head)
        split(head, counts, /[\/ ]+/)
        done = counts[1] + 0; total = counts[2] + 0
        line = $0
        gsub(/ \.\.\.+/, " ...", line)
        if (line !~ / Passed +[0-9.]+ sec$/) {
            print line
            failed++
        }
        step = int(total / 10); if (step < 1) step = 1
        if (done % step == 0 || done == total) {
            printf "tests: %d of %d run, %d failed\n", done, total, failed
        }
        fflush()
        next
    }
    /^ *Start +[0-9]+: / { next }
    /^Test project / { next }
    { print; fflush() }
'
