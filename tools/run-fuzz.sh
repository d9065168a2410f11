#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and runs each for SECONDS (first argument or FUZZ_SECONDS,
# default 60) on its corpus, fuzz/corpus/NAME for the target fuzz_NAME. Fails when any target meets
# a crash, a leak, a timeout or runs out of memory; the input that did it is kept in
# BUILD/artifacts/. New inputs a run finds go to BUILD/corpus/NAME, never into the source tree.
set -u
seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$(dirname "$0")/.." || exit 1

sh tools/ensure-deps.sh fuzz || exit 1
if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=""
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    CC=clang CXX=clang++ cmake -S . -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKOFFERIX_FUZZ=ON -DKOFFERIX_TESTS=OFF || exit 1
fi
cmake --build "$build" -j "$jobs" || exit 1

# The targets run side by side, each with its own log; their results are gathered at the end.
failed=""
ran=0
pids=""
mkdir -p "$build/artifacts" "$build/logs"
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    seeds=fuzz/corpus/$name
    found=$build/corpus/$name
    mkdir -p "$found" "$seeds"
    echo "== fuzz_$name for $seconds s"
    # -timeout: one input taking more than 10 s counts as a hang; leaks are reported at the end.
    ( ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$found" "$seeds" \
        >"$build/logs/$name.log" 2>&1 ) &
    pids="$pids $!:$name"
done
for entry in $pids; do
    pid=${entry%%:*}
    name=${entry#*:}
    if wait "$pid"; then
        ran=$((ran + 1))
        tail -n 3 "$build/logs/$name.log" | sed "s/^/fuzz_$name: /"
    else
        tail -n 40 "$build/logs/$name.log" >&2
        failed="$failed fuzz_$name"
    fi
done
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed (inputs in $build/artifacts/, logs in $build/logs/)" >&2
    exit 1
fi
if [ "$ran" = 0 ]; then
    echo "fuzz: no fuzz targets were built in $build/fuzz" >&2
    exit 1
fi
echo "fuzz: $ran targets ran $seconds s each without a fault"
