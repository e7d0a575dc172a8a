# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
PREFIX ?= $(HOME)/PaceBook
JOBS ?= $(shell nproc)

# The executables `make run` builds and installs into PREFIX, one name each.
PROGRAMS := pacebook pacebook-log
# What `make run` builds: the programs, the help file and the desktop icons; not the tests nor
# the benchmarks, which `make test` builds.
RUN_TARGETS := $(PROGRAMS) pacebook_help pacebook_icons

.PHONY: all setup build build-run run install uninstall test clean screenshots

all: build

setup:
	@bash scripts/setup.sh

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR)

# Everything: the programs, the tests and the benchmarks.
build: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-run: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)

# The program lives in a directory of its own, so a rebuild or `make clean` never touches the
# runner's tables beside it; the launcher and the icons go into the user's data directory
# ($XDG_DATA_HOME, by default ~/.local/share).
install: build-run
	bash scripts/install.sh install "$(BUILD_DIR)" "$(PREFIX)" $(PROGRAMS)

# Removes the launcher, the icons and the programs; the tables in PREFIX stay.
uninstall:
	bash scripts/install.sh uninstall "$(PREFIX)" $(PROGRAMS)

run: install
	cd "$(PREFIX)" && ./pacebook

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The README's pictures of the screens, drawn on the headless backend.
screenshots: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target screenshots

clean:
	rm -rf $(BUILD_DIR)
