#!/bin/sh
# Makes sure the build tools and libraries are present. As root with apt-get it installs what is
# missing and says so; otherwise it names the packages to install and fails.
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
command -v make >/dev/null 2>&1 || missing="$missing make"
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/ncursesw/ncurses.h ] || missing="$missing libncurses-dev"
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
# The tests replay the program's output into a terminal emulator library.
[ -f /usr/include/vterm.h ] || missing="$missing libvterm-dev"
# Extra needs of some targets: `bench` (Google Benchmark) and `fuzz` (clang with libFuzzer).
for extra in "$@"; do
    case "$extra" in
        bench) [ -f /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev" ;;
        fuzz)
            command -v clang++ >/dev/null 2>&1 || missing="$missing clang"
            ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
                missing="$missing libclang-rt-dev"
            ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "kofferix: installing the missing build dependencies:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends $missing >/dev/null || {
        echo "kofferix: apt-get could not install:$missing" >&2
        exit 1
    }
    exit 0
fi
echo "kofferix: please install these packages first:$missing" >&2
exit 1
