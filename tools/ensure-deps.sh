#!/bin/sh
# Makes sure the build tools and libraries are present. As root with apt-get it installs what is
# missing and says so; otherwise it names the packages to install and fails.
missing=""
command -v cmake >/dev/null 2>&1 || missing="$missing cmake"
command -v g++ >/dev/null 2>&1 || missing="$missing g++"
command -v make >/dev/null 2>&1 || missing="$missing make"
# The CMake presets build with Ninja.
command -v ninja >/dev/null 2>&1 || missing="$missing ninja-build"
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/ncursesw/ncurses.h ] || missing="$missing libncurses-dev"
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
# The print companion's libraries and font, and what its tests run: a private print server, the PDF tools.
command -v pkg-config >/dev/null 2>&1 || missing="$missing pkg-config"
[ -f /usr/include/cairo/cairo-pdf.h ] || missing="$missing libcairo2-dev"
[ -f /usr/include/fontconfig/fontconfig.h ] || missing="$missing libfontconfig-dev"
[ -f /usr/include/cups/cups.h ] || missing="$missing libcups2-dev"
[ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || missing="$missing fonts-dejavu-core"
[ -x /usr/sbin/cupsd ] || missing="$missing cups-daemon"
command -v pdftotext >/dev/null 2>&1 || missing="$missing poppler-utils"
# `make package` and its test (dpkg-shlibdeps), the manual's test (groff), the Makefile's test (git).
command -v dpkg-shlibdeps >/dev/null 2>&1 || missing="$missing dpkg-dev"
command -v groff >/dev/null 2>&1 || missing="$missing groff-base"
command -v git >/dev/null 2>&1 || missing="$missing git"
# The tests replay the program's output into a terminal emulator library.
[ -f /usr/include/vterm.h ] || missing="$missing libvterm-dev"
# Extra needs of some targets: `bench` (Google Benchmark), `fuzz` (clang with libFuzzer) and `ci`
# (the format and static-analysis checks, which must run there rather than be skipped).
for extra in "$@"; do
    case "$extra" in
        bench) [ -f /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev" ;;
        fuzz)
            command -v clang++ >/dev/null 2>&1 || missing="$missing clang"
            ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
                missing="$missing libclang-rt-dev"
            ;;
        ci)
            command -v clang-format >/dev/null 2>&1 || missing="$missing clang-format"
            command -v clang-tidy >/dev/null 2>&1 || missing="$missing clang-tidy"
            ;;
        *)
            echo "kofferix: unknown dependency set: $extra" >&2
            exit 2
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
