#!/usr/bin/env bash
# The set-up script against stand-ins for dpkg-query, apt-get and sudo on the PATH: which
# packages each set asks for, the wait for a package manager another program holds, and the
# clear failure when it is never let go.
#   setup_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/setup.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

fakes=$scratch/bin
mkdir -p "$fakes"
# dpkg-query: every package installed but those in FAKE_MISSING; each name asked is logged.
cat >"$fakes/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
package=${!#}
echo "$package" >>"$FAKE_LOG/asked"
[[ " ${FAKE_MISSING:-} " == *" $package "* ]] && exit 1
echo -n "install ok installed"
FAKE
# apt-get: refuses with apt's own lock message while FAKE_LOCKED_TIMES is above 0.
cat >"$fakes/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_LOG/apt"
left=$(cat "$FAKE_LOG/locked" 2>/dev/null || echo 0)
if [[ "$left" -gt 0 ]]; then
    echo $((left - 1)) >"$FAKE_LOG/locked"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    exit 100
fi
FAKE
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$fakes/sudo"
chmod +x "$fakes"/*
export PATH=$fakes:$PATH
export PACEBOOK_SETUP_LOCK_RETRY=0

run_setup() {
    export FAKE_LOG=$scratch/log-$1
    rm -rf "$FAKE_LOG"
    mkdir -p "$FAKE_LOG"
    echo "${3:-0}" >"$FAKE_LOG/locked"
    FAKE_MISSING=$2 bash "$script" "$1" >"$FAKE_LOG/out" 2>&1
}

# The run set asks for the programs' packages only; the test set for those and the tools.
run_setup run ""
grep -qx libsdl2-dev "$FAKE_LOG/asked" || fail "the run set leaves out libsdl2-dev"
grep -qx libgtest-dev "$FAKE_LOG/asked" && fail "the run set asks for libgtest-dev"
grep -qx clang-16 "$FAKE_LOG/asked" && fail "the run set asks for clang-16"
[[ ! -e "$FAKE_LOG/apt" ]] || fail "apt-get ran with nothing missing"
run_setup test ""
for package in libsdl2-dev libgtest-dev clang-16 xvfb; do
    grep -qx "$package" "$FAKE_LOG/asked" || fail "the test set leaves out $package"
done

# A package missing while another program holds the lock twice: said, waited for, installed.
if run_setup run "sqlite3" 2; then
    grep -q "waiting up to 120 seconds" "$FAKE_LOG/out" || fail "the wait is not said: $(cat "$FAKE_LOG/out")"
    grep -qx "install -y -qq --no-install-recommends sqlite3" "$FAKE_LOG/apt" ||
        fail "sqlite3 was not installed: $(cat "$FAKE_LOG/apt")"
else
    fail "setup failed while the lock was let go: $(cat "$FAKE_LOG/out")"
fi

# A lock never let go ends the wait with a failure that says why.
if PACEBOOK_SETUP_LOCK_WAIT=0 run_setup run "sqlite3" 1000; then
    fail "setup succeeded without the package manager"
else
    grep -q "Could not get lock" "$FAKE_LOG/out" || fail "apt's reason is not shown"
fi

# An unknown set is refused.
run_setup everything "" && fail "an unknown set was taken"

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "setup checked"
