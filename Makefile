# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
PREFIX ?= $(HOME)/PaceBook
JOBS ?= $(shell nproc)

.PHONY: all setup build run install test clean screenshots

all: build

setup:
	@bash scripts/setup.sh

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR)

build: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program lives in a directory of its own, so a rebuild or `make clean` never touches the
# runner's tables beside it.
install: build
	mkdir -p "$(PREFIX)"
	install -m 755 $(BUILD_DIR)/pacebook "$(PREFIX)/pacebook"
	install -m 755 $(BUILD_DIR)/pacebook-log "$(PREFIX)/pacebook-log"
	install -m 644 $(BUILD_DIR)/pacebook.hlp "$(PREFIX)/pacebook.hlp"

run: install
	cd "$(PREFIX)" && ./pacebook

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The README's pictures of the screens, drawn on the headless backend.
screenshots: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target screenshots

clean:
	rm -rf $(BUILD_DIR)
