#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes sure the packages a step of the Makefile needs are present. As root with apt-get it installs
# the missing ones, with apt's own progress on the way; otherwise it prints the line that installs
# them and fails.
# Usage: tools/ensure-deps.sh [SET...]    checks the SETs (default: build) and the sets they build on
#        tools/ensure-deps.sh --list SET  prints the packages SET adds to those it builds on, one a line
#        tools/ensure-deps.sh --sets      prints the names of the sets, one a line

# Each line: the set, the Debian package, and how to tell that it is there: a command on PATH, a file,
# or a file pattern that must match.
table='
build   cmake             command cmake
build   g++               command g++
build   make              command make
build   ninja-build       command ninja
build   pkg-config        command pkg-config
build   libacl1-dev       file    /usr/include/acl/libacl.h
build   libinih-dev       file    /usr/include/ini.h
build   libcairo2-dev     file    /usr/include/cairo/cairo-pdf.h
build   libfontconfig-dev file    /usr/include/fontconfig/fontconfig.h
build   libcups2-dev      file    /usr/include/cups/cups.h
build   fonts-dejavu-core file    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
test    libgtest-dev      file    /usr/include/gtest/gtest.h
test    libvterm-dev      file    /usr/include/vterm.h
test    libncurses-dev    file    /usr/include/term.h
test    cups-daemon       file    /usr/sbin/cupsd
test    poppler-utils     command pdftotext
test    dpkg-dev          command dpkg-shlibdeps
test    groff-base        command groff
test    git               command git
test    lintian           command lintian
test    python3           command python3
package dpkg-dev          command dpkg-shlibdeps
bench   libbenchmark-dev  file    /usr/include/benchmark/benchmark.h
bench   dialog            command dialog
bench   whiptail          command whiptail
fuzz    clang             command clang++
fuzz    libclang-rt-dev   pattern /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
fuzz    libvterm-dev      file    /usr/include/vterm.h
fuzz    libncurses-dev    file    /usr/include/term.h
ci      clang-format      command clang-format
ci      clang-tidy        command clang-tidy
'

# What each set needs besides its own packages: everything builds the program first; CI runs the
# tests and the fuzz targets as well as its own format and static-analysis checks.
builds_on() {
    case $1 in
        build) ;;
        test | package | bench | fuzz) echo build ;;
        ci) echo test fuzz ;;
    esac
}

known_set() {
    case $1 in build | test | package | bench | fuzz | ci) return 0 ;; esac
    return 1
}

# Whether the thing a table line names is there.
present() {
    case $1 in
        command) command -v "$2" >/dev/null 2>&1 ;;
        file) [ -e "$2" ] ;;
        pattern)
            for match in $2; do
                [ -e "$match" ] && return 0
            done
            return 1
            ;;
    esac
}

case ${1:-} in
    --sets)
        listed=""
        while read -r set rest; do
            case " $listed " in *" $set "*) continue ;; esac
            listed="$listed $set"
            echo "$set"
        done <<EOF
$table
EOF
        exit 0
        ;;
    --list)
        known_set "${2:-}" || { echo "kofferix: unknown dependency set: ${2:-}" >&2; exit 2; }
        while read -r set package rest; do
            [ "$set" = "$2" ] && echo "$package"
        done <<EOF
$table
EOF
        exit 0
        ;;
esac

[ $# -eq 0 ] && set -- build
wanted=""
add_set() {
    case " $wanted " in *" $1 "*) return ;; esac
    for base in $(builds_on "$1"); do add_set "$base"; done
    wanted="$wanted $1"
}
for name in "$@"; do
    known_set "$name" || { echo "kofferix: unknown dependency set: $name" >&2; exit 2; }
    add_set "$name"
done

missing=""
while read -r set package kind what; do
    case " $wanted " in *" $set "*) ;; *) continue ;; esac
    case " $missing " in *" $package "*) continue ;; esac
    present "$kind" "$what" || missing="$missing $package"
done <<EOF
$table
EOF
[ -z "$missing" ] && exit 0
missing=${missing# }

if ! command -v apt-get >/dev/null 2>&1; then
    echo "kofferix: these packages (by their Debian names) are missing: $missing" >&2
    exit 1
fi
if [ "$(id -u)" != 0 ]; then
    echo "kofferix: these packages are missing: $missing" >&2
    echo "kofferix: install them with:" >&2
    echo "    sudo apt-get install --no-install-recommends $missing" >&2
    exit 1
fi
echo "kofferix: installing the missing packages: $missing"
export DEBIAN_FRONTEND=noninteractive
# One word a package: $missing is split on purpose.
if apt-get update && apt-get install -y --no-install-recommends $missing; then
    echo "kofferix: installed: $missing"
    exit 0
fi
echo "kofferix: apt-get could not install: $missing" >&2
exit 1
