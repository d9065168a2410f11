#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves that the build refuses an include against the direction of the layers: in a scratch copy
# of the tree it plants an include of a higher layer's header at the top of a lower layer's source
# and builds only that layer's library, which must fail because the header is out of its reach.
#
#   tools/check-layers.sh [SOURCE HEADER TARGET]
#   (default: src/data/field_reader.cpp shell/app.h kofferix_data)
#
# Exit status: 0 when the build failed on the planted include, 1 when it built, 2 when the check
# itself could not run (configuration failed, or the build failed for another reason).
set -euo pipefail
cd "$(dirname "$0")/.."

source_file=${1:-src/data/field_reader.cpp}
header=${2:-shell/app.h}
target=${3:-kofferix_data}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kofferix-layers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The files of the working tree as they are now, committed or not, without any build folder.
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -f $file ]] && printf '%s\0' "$file"; done |
    xargs -0 cp --parents -t "$scratch"
if [[ ! -f $scratch/$source_file ]]; then
    echo "check-layers: no $source_file in the tree" >&2
    exit 2
fi
sed -i "1i #include \"$header\"" "$scratch/$source_file"

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if ! cmake -S "$scratch" -B "$scratch/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DKOFFERIX_TESTS=OFF >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log" >&2
    echo "check-layers: the scratch copy did not configure" >&2
    exit 2
fi

if cmake --build "$scratch/build" --target "$target" >"$scratch/build.log" 2>&1; then
    echo "check-layers: $source_file built with #include \"$header\": the layers are not enforced" >&2
    exit 1
fi
if grep -qE "$header.*(No such file|file not found)" "$scratch/build.log"; then
    echo "check-layers: $target refuses #include \"$header\" in $source_file, as it should"
    exit 0
fi
cat "$scratch/build.log" >&2
echo "check-layers: building $target failed, but not on the planted include" >&2
exit 2
