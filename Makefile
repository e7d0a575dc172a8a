# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
PREFIX ?= $(HOME)/PaceBook
JOBS ?= $(shell nproc)

# The executables `make run` builds and installs into PREFIX, one name each.
PROGRAMS := pacebook pacebook-faces pacebook-log
# What `make run` builds: the programs, the help file and the desktop icons; not the tests nor
# the benchmarks, which `make test` builds.
RUN_TARGETS := $(PROGRAMS) pacebook_help pacebook_icons

.PHONY: all setup setup-run build build-run run install uninstall test clean screenshots deb

all: build

# The packages of everything (the tests, fuzzing and sanitizers included), or of the programs.
setup:
	@bash scripts/setup.sh test

setup-run:
	@bash scripts/setup.sh run

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR)

# Everything: the programs, the tests and the benchmarks; configured again so that the tests,
# left out while GoogleTest was missing, are required now.
build: setup
	cmake -S . -B $(BUILD_DIR) -DPACEBOOK_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-run: setup-run $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)

# The program lives in a directory of its own, so a rebuild or `make clean` never touches the
# runner's tables beside it; the launcher and the icons go into the user's data directory
# ($XDG_DATA_HOME, by default ~/.local/share), and a link to pacebook-log into ~/.local/bin.
install: build-run
	bash scripts/install.sh install "$(BUILD_DIR)" "$(PREFIX)" $(PROGRAMS)

# Removes the launcher, the icons, the programs, the link and the lock; the tables in PREFIX stay.
uninstall:
	bash scripts/install.sh uninstall "$(PREFIX)" $(PROGRAMS)

run: install
	cd "$(PREFIX)" && ./pacebook

# The Debian package, dist/pacebook_VERSION_ARCH.deb, built with debhelper in a build tree of its
# own (kept, so the next one builds only what changed); `apt install ./dist/pacebook_*.deb`.
DIST_DIR ?= dist
deb: setup
	JOBS=$(JOBS) bash scripts/deb.sh . "$(DIST_DIR)" "$(BUILD_DIR)-deb"

# A short progress, then each failure in full and ctest's summary.
test: build
	bash scripts/run-tests.sh "$(BUILD_DIR)" $(JOBS)

# The README's pictures of the screens, drawn on the headless backend.
screenshots: setup-run $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target screenshots

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-deb $(DIST_DIR)

# Longer runs than CI's: every fuzz target for FUZZ_SECONDS, a thousand kills of a store in the
# middle of its changes, and the headless soak over every screen under the sanitizers
# (SOAK_SEED replays a run).
.PHONY: fuzz soak-crash soak-screens
FUZZ_SECONDS ?= 120
CRASH_ROUNDS ?= 1000
SOAK_STEPS ?= 30000
SOAK_SEED ?=

fuzz: setup
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

soak-crash: build
	PACEBOOK_CRASH_ROUNDS=$(CRASH_ROUNDS) $(BUILD_DIR)/tests/store/pb_store_tests \
		--gtest_filter='CrashTest.*'

soak-screens: setup
	cmake -S . -B build-sanitize -DPACEBOOK_SANITIZE=ON -DPACEBOOK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-sanitize -j $(JOBS) --target pb_shell_tests
	PACEBOOK_SOAK_STEPS=$(SOAK_STEPS) $(if $(SOAK_SEED),PACEBOOK_SOAK_SEED=$(SOAK_SEED)) \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		build-sanitize/tests/shell/pb_shell_tests --gtest_filter='ScreenSoakTest.*'
