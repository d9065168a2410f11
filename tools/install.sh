#!/bin/sh
# SPDX-License-Identifier: MIT
# `make install`: installs the build in BUILD under DESTDIR and PREFIX through the CMake install rules,
# its programs stripped. The folders the install makes are noted in BUILD, so that `make uninstall`
# takes them away again once they are empty, and only those.
# Usage: tools/install.sh BUILD PREFIX [DESTDIR]
set -u
build=$1
prefix=$2
destdir=${3:-}
stage=$(mktemp -d) || exit 1
trap 'rm -rf "$stage"' EXIT
. "$(dirname "$0")/install-record.sh"

# The folders the rules fill, found by running them into a scratch folder first; those not there yet
# are the ones this install makes, the deepest first.
DESTDIR="$stage" cmake --install "$build" --component program --prefix "$prefix" >/dev/null || exit 1
made=$(
    (cd "$stage" && find . -depth -type d) | while IFS= read -r folder; do
        target="$destdir${folder#.}"
        [ -n "$target" ] && [ ! -d "$target" ] && printf '%s\n' "$target"
    done
    # The folders above DESTDIR that are not there either.
    if [ -n "$destdir" ]; then
        above=$(dirname "$destdir")
        while [ ! -d "$above" ]; do
            printf '%s\n' "$above"
            above=$(dirname "$above")
        done
    fi
)

DESTDIR="$destdir" cmake --install "$build" --component program --prefix "$prefix" --strip || exit 1
[ -n "$made" ] && printf '%s\n' "$made" >>"$(install_record "$build" "$prefix" "$destdir")"
exit 0
