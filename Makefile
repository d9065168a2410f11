# The front door: `make run` starts the program on the demo data, `make test` runs every test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
BENCH_BUILD?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps test run bench fuzz sanitize format format-check tidy clean $(BUILD)/kofferix

all: $(BUILD)/kofferix

# Checks the build tools and libraries; as root with apt-get it installs what is missing.
deps:
	@sh tools/ensure-deps.sh

.PHONY: configure
configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD)/kofferix: configure
	cmake --build $(BUILD) -j $(JOBS) --target kofferix

test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Starts the program in demo/, with both printer ports going to files there.
run: $(BUILD)/kofferix
	cd demo && KOFFERIX_LPT1="$${KOFFERIX_LPT1:-printer-lpt1.txt}" KOFFERIX_LPT2="$${KOFFERIX_LPT2:-printer-lpt2.txt}" \
		../$(BUILD)/kofferix $(ARGS)

sanitize: deps
	@test -f $(SAN_BUILD)/CMakeCache.txt || cmake -S . -B $(SAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKOFFERIX_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench:
	@sh tools/ensure-deps.sh bench
	@test -f $(BENCH_BUILD)/CMakeCache.txt || cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKOFFERIX_BENCH=ON -DKOFFERIX_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz:
	@sh tools/ensure-deps.sh fuzz
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOFFERIX_FUZZ=ON -DKOFFERIX_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz/fuzz_field_reader -max_total_time=$${FUZZ_SECONDS:-30} $(FUZZ_BUILD)/corpus fuzz/corpus
	@mkdir -p $(FUZZ_BUILD)/corpus-items $(FUZZ_BUILD)/corpus-categories
	$(FUZZ_BUILD)/fuzz/fuzz_item_loader -max_total_time=$${FUZZ_SECONDS:-30} $(FUZZ_BUILD)/corpus-items fuzz/corpus fuzz/corpus/loaders
	$(FUZZ_BUILD)/fuzz/fuzz_category_loader -max_total_time=$${FUZZ_SECONDS:-30} $(FUZZ_BUILD)/corpus-categories fuzz/corpus fuzz/corpus/loaders

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

tidy: $(BUILD)/kofferix
	git ls-files 'src/*.cpp' | xargs -P $(JOBS) -n 2 clang-tidy -p $(BUILD) --quiet --extra-arg=-Wno-unknown-warning-option

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
