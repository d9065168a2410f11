#!/bin/sh
# SPDX-License-Identifier: MIT
# `make uninstall`: removes what `make install` put under DESTDIR and PREFIX, without building
# anything. The install rules of BUILD are run into a scratch folder, so that the list of files is the
# one the rules give now; the folders the install made (noted by tools/install.sh) go once empty.
# Usage: tools/uninstall.sh BUILD PREFIX [DESTDIR]
set -u
build=$1
prefix=$2
destdir=${3:-}
if [ ! -f "$build/cmake_install.cmake" ]; then
    echo "kofferix: $build holds no build to list the installed files: make install builds it" >&2
    exit 1
fi
stage=$(mktemp -d) || exit 1
trap 'rm -rf "$stage"' EXIT
. "$(dirname "$0")/install-record.sh"

DESTDIR="$stage" cmake --install "$build" --component program --prefix "$prefix" >/dev/null || exit 1
(cd "$stage" && find . ! -type d) | while IFS= read -r file; do
    target="$destdir${file#.}"
    if [ -e "$target" ] || [ -L "$target" ]; then
        rm -f "$target" && echo "-- Removed: $target"
    fi
done
# The folders the install made, the deepest first, once they are empty; a folder that was there
# before stays.
record=$(install_record "$build" "$prefix" "$destdir")
if [ -f "$record" ]; then
    while IFS= read -r folder; do
        rmdir "$folder" 2>/dev/null && echo "-- Removed: $folder/"
    done <"$record"
    rm -f "$record"
fi
# The program's own folders also when no note says so (an install made before the notes were kept).
(cd "$stage" && find . -depth -type d) | while IFS= read -r folder; do
    case ${folder#./"${prefix#/}"} in
        */kofferix | */kofferix/*) rmdir "$destdir${folder#.}" 2>/dev/null && echo "-- Removed: $destdir${folder#.}/" ;;
    esac
done
exit 0
