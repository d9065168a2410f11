# SPDX-License-Identifier: MIT
# The front door: `make run` starts the program on the demo data, `make test` runs every test.
# Each build is a preset of CMakePresets.json (`cmake --preset dev`, ...), which also names its folder.
BUILD       := build
SAN_BUILD   := build-sanitize
BENCH_BUILD := build-bench
FUZZ_BUILD  := build-fuzz
REL_BUILD   := build-release
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all release deps deps-dev deps-test deps-package deps-bench deps-fuzz configure test run install \
	uninstall package bench fuzz sanitize format format-check tidy clean programs

all: programs

# Each step checks the packages it needs (tools/ensure-deps.sh: the sets and their packages); as root
# with apt-get it installs what is missing, otherwise it prints the line that does.
deps:
	@sh tools/ensure-deps.sh build
deps-test deps-package deps-bench deps-fuzz:
	@sh tools/ensure-deps.sh $(@:deps-%=%)

# The development folder serves `make`, `make run` and `make test`: it builds the tests only once
# `make test` has asked for them, so that a plain `make` needs neither the tests' packages nor their
# build time. The steps that want the tests say so here; a folder that has them keeps them.
DEV_SET   := build
DEV_TESTS  = $(shell grep -qs '^KOFFERIX_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt && echo ON || echo OFF)
test: DEV_SET := test
test: DEV_TESTS := ON
deps-dev:
	@sh tools/ensure-deps.sh $(DEV_SET)

# A build folder is configured once from its preset, and again when the presets change (CMake leaves
# an unchanged cache untouched, hence the touch); the build itself follows changes of the CMake files.
$(BUILD)/CMakeCache.txt: CMakePresets.json | deps-dev
	cmake --preset dev -DKOFFERIX_TESTS=$(DEV_TESTS) && touch $@

configure: $(BUILD)/CMakeCache.txt

# The program and its print companion, which makes the PDF files and the print server's jobs.
programs: $(BUILD)/CMakeCache.txt
	cmake --build --preset dev -j $(JOBS) --target kofferix kofferix-print

test: $(BUILD)/CMakeCache.txt
	@grep -qs '^KOFFERIX_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake --preset dev -DKOFFERIX_TESTS=ON
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

# Starts the program on a copy of demo/ in $(RUN_DIR), made on first use, with both printer ports
# going to files there: the checkout stays as it was.
RUN_DIR ?= $(BUILD)/run
run: programs
	@sh tools/run-demo.sh $(BUILD)/kofferix $(RUN_DIR) $(ARGS)

# Installs the release build, stripped, under $(DESTDIR)$(PREFIX) through the CMake install rules;
# uninstall removes the same files, and the folders the install made once they are empty, without
# building anything.
PREFIX ?= /usr/local
$(REL_BUILD)/CMakeCache.txt: CMakePresets.json | deps
	cmake --preset release && touch $@

release: $(REL_BUILD)/CMakeCache.txt
	cmake --build --preset release -j $(JOBS)

install: release
	@sh tools/install.sh $(REL_BUILD) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@sh tools/uninstall.sh $(REL_BUILD) "$(PREFIX)" "$(DESTDIR)"

# A Debian package of the release build in $(REL_BUILD), its dependencies found by dpkg-shlibdeps.
package: release | deps-package
	cd $(REL_BUILD) && cpack

$(SAN_BUILD)/CMakeCache.txt: CMakePresets.json | deps-test
	cmake --preset sanitize && touch $@

sanitize: $(SAN_BUILD)/CMakeCache.txt
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

$(BENCH_BUILD)/CMakeCache.txt: CMakePresets.json | deps-bench
	cmake --preset bench && touch $@

bench: $(BENCH_BUILD)/CMakeCache.txt
	cmake --build --preset bench -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# Runs every fuzz target for FUZZ_SECONDS (default 60) each; fails on a crash, leak or timeout.
fuzz:
	@FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) sh tools/run-fuzz.sh $${FUZZ_SECONDS:-60}

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

tidy: programs
	git ls-files 'src/*.cpp' | xargs -P $(JOBS) -n 2 clang-tidy -p $(BUILD) --quiet --extra-arg=-Wno-unknown-warning-option

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(REL_BUILD)
