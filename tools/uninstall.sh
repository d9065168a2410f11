#!/bin/sh
# `make uninstall`: removes what `make install` put under DESTDIR and PREFIX. The install rules are
# first run into a scratch folder, so that the list of files is the one the rules give now, whatever
# was installed last from this build.
# Usage: tools/uninstall.sh BUILD PREFIX [DESTDIR]
set -u
build=$1
prefix=$2
destdir=${3:-}
stage=$(mktemp -d) || exit 1
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
(cd "$stage" && find . ! -type d) | while IFS= read -r file; do
    target="$destdir${file#.}"
    if [ -e "$target" ] || [ -L "$target" ]; then
        rm -f "$target" && echo "-- Removed: $target"
    fi
done
# The program's own folders (its documentation), once they are empty; shared folders stay.
(cd "$stage" && find . -depth -type d) | while IFS= read -r folder; do
    case ${folder#./"${prefix#/}"} in
        */kofferix | */kofferix/*) rmdir "$destdir${folder#.}" 2>/dev/null || true ;;
    esac
done
