#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each on its corpus in
# fuzz/corpus/<target> for a bounded time: `scripts/fuzz.sh [seconds per target]`, 5 by default
# (what CI runs). New inputs go to a scratch directory, so the corpus in the tree stays as it is;
# an input that breaks a target is kept in build-fuzz/findings/<target>/ and stops the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
targets=(
    fuzz_field_checks fuzz_limit_checks fuzz_duration_text fuzz_number_text fuzz_help_file
    fuzz_utf8 fuzz_totals_check fuzz_store_commands fuzz_csv_import fuzz_fit_file
    fuzz_track_files
)

# Clang 16: clang 14, Debian's default, cannot compile GCC 12's ranges and constexpr strings.
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DPACEBOOK_FUZZ=ON -DPACEBOOK_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "${JOBS:-8}" --target fuzzers

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    if [[ ! -x "build-fuzz/fuzz/$target" ]]; then
        echo "fuzz: $target: left out, this compiler cannot build what it tests"
        continue
    fi
    findings="build-fuzz/findings/$target"
    mkdir -p "$findings" "$scratch/$target"
    log="$scratch/$target.log"
    if ! "build-fuzz/fuzz/$target" "$scratch/$target" "fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$findings/" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $target broke; its input is in $findings/" >&2
        exit 1
    fi
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    echo "fuzz: $target: $runs executions in $seconds s"
done
