# The front door: `make run` starts the program on the demo data, `make test` runs every test.
# Each build is a preset of CMakePresets.json (`cmake --preset dev`, ...), which also names its folder.
BUILD       := build
SAN_BUILD   := build-sanitize
BENCH_BUILD := build-bench
FUZZ_BUILD  := build-fuzz
REL_BUILD   := build-release
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps deps-bench deps-fuzz configure test run install uninstall package bench fuzz sanitize format \
	format-check tidy clean $(BUILD)/kofferix

all: $(BUILD)/kofferix

# Checks the build tools and libraries; as root with apt-get it installs what is missing.
deps:
	@sh tools/ensure-deps.sh
deps-bench:
	@sh tools/ensure-deps.sh bench
deps-fuzz:
	@sh tools/ensure-deps.sh fuzz

# A build folder is configured once from its preset, and again when the presets change (CMake leaves
# an unchanged cache untouched, hence the touch); the build itself follows changes of the CMake files.
$(BUILD)/CMakeCache.txt: CMakePresets.json | deps
	cmake --preset dev && touch $@

configure: $(BUILD)/CMakeCache.txt

$(BUILD)/kofferix: $(BUILD)/CMakeCache.txt
	cmake --build --preset dev -j $(JOBS) --target kofferix

test: $(BUILD)/CMakeCache.txt
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

# Starts the program on a copy of demo/ in $(RUN_DIR), made on first use, with both printer ports
# going to files there: the checkout stays as it was.
RUN_DIR ?= $(BUILD)/run
run: $(BUILD)/kofferix
	@sh tools/run-demo.sh $(BUILD)/kofferix $(RUN_DIR) $(ARGS)

# Installs under $(DESTDIR)$(PREFIX) through the CMake install rules; uninstall removes the same files.
PREFIX ?= /usr/local
.PHONY: build-all
build-all: configure
	cmake --build $(BUILD) -j $(JOBS)

install: build-all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: build-all
	@sh tools/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# A Debian package in $(BUILD), its dependencies found by dpkg-shlibdeps.
package: build-all
	cd $(BUILD) && cpack

$(SAN_BUILD)/CMakeCache.txt: CMakePresets.json | deps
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

tidy: $(BUILD)/kofferix
	git ls-files 'src/*.cpp' | xargs -P $(JOBS) -n 2 clang-tidy -p $(BUILD) --quiet --extra-arg=-Wno-unknown-warning-option

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(REL_BUILD)
