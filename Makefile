# Everyday commands.  `make run` builds and starts the program in this
# terminal; `make test` builds the sanitizer build and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test crash-sweep bench fuzz install clean

all: build

# Each target installs what it needs when something is missing.
deps:
	@bash tools/deps.sh build

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQD_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/qddefine

test:
	@bash tools/deps.sh test
	bash tools/check_layers.sh
	bash tools/check_maps.sh
	bash tools/check_private.sh
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQD_SANITIZE=ON -DQD_TESTS=ON
	cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

# Interrupts a table change, a table change written anew past the index
# file's ceiling, a load and a compaction at every write, commit and replace
# call (a failing disk, a killed process and a power loss that
# drops or half keeps what was not yet committed), and damages a database one
# byte at a time before a table change, where `make test` tries a sample of each;
# CRASH_SHARDS test processes (default 4) share the points and run side by side.
CRASH_SHARDS ?= 4
crash-sweep:
	@bash tools/deps.sh test
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DQD_SANITIZE=ON -DQD_TESTS=ON
	cmake --build build-test -j $(JOBS) --target qdtests_define qdtests_shell qdtests_e2e
	bash tools/crash_sweep.sh build-test/tests/qdtests_define $(CRASH_SHARDS); a=$$?; \
	bash tools/crash_sweep.sh build-test/tests/qdtests_shell $(CRASH_SHARDS) build-test/crash-sweep-load \
	  'LoadInterruptTest.*'; b=$$?; \
	bash tools/crash_sweep.sh build-test/tests/qdtests_shell $(CRASH_SHARDS) build-test/crash-sweep-compact \
	  'CompactInterruptTest.*'; c=$$?; \
	bash tools/crash_sweep.sh build-test/tests/qdtests_define $(CRASH_SHARDS) build-test/crash-sweep-change-compact \
	  'ChangeCompactInterruptTest.*'; e=$$?; \
	bash tools/crash_sweep.sh build-test/tests/qdtests_e2e $(CRASH_SHARDS) build-test/crash-sweep-damage \
	  'DamagedE2E.Random*'; d=$$?; exit $$((a | b | c | d | e))

bench:
	@bash tools/deps.sh bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQD_TESTS=OFF -DQD_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/qdbench

# Runs every fuzz target for FUZZ_SECONDS seconds each (default 600), with
# clang, a few at a time within the free memory.
fuzz:
	@bash tools/deps.sh fuzz
	JOBS=$(JOBS) fuzz/run.sh $(or $(FUZZ_SECONDS),600)

install: build
	cmake --install build

clean:
	rm -rf build build-test build-bench build-fuzz
