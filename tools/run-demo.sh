#!/bin/sh
# SPDX-License-Identifier: MIT
# `make run`: starts the program on a copy of the sample data, so that the checkout stays as it was.
# The copy of demo/ is made on first use; later runs go on with it, printer files and all. Both
# printer ports lead to files in it unless KOFFERIX_LPT1 or KOFFERIX_LPT2 say otherwise.
# Usage: tools/run-demo.sh PROGRAM SCRATCH-FOLDER [COMMAND-TAIL...]
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$2
shift 2
if [ ! -d "$scratch" ]; then
    rm -rf "$scratch.new"
    cp -R "$(dirname "$0")/../demo" "$scratch.new" && mv "$scratch.new" "$scratch" || exit 1
fi
scratch=$(cd "$scratch" && pwd)
KOFFERIX_LPT1=${KOFFERIX_LPT1:-printer-lpt1.txt}
KOFFERIX_LPT2=${KOFFERIX_LPT2:-printer-lpt2.txt}
export KOFFERIX_LPT1 KOFFERIX_LPT2

# Where a port's setting leads: a relative path is a file in the scratch folder.
where() {
    case $1 in
        /* | '|'* | cups:*) echo "$1" ;;
        *) echo "$scratch/$1" ;;
    esac
}
lpt1=$(where "$KOFFERIX_LPT1")
lpt2=$(where "$KOFFERIX_LPT2")
# A file of the report's own bytes is code page 437 text; commands, queues and PDFs are not read so.
case $lpt1 in
    '|'* | cups:* | *.[pP][dD][fF]) reading="" ;;
    *) reading="; read them with: iconv -f CP437 -t UTF-8 $lpt1" ;;
esac

echo "kofferix: running in $scratch, a copy of demo/; printed lists go to $lpt1 (lpt1:) and $lpt2 (lpt2:)$reading"
cd "$scratch" && "$program" "$@"
status=$?
echo "kofferix: ended; the printed lists are in $lpt1 (lpt1:) and $lpt2 (lpt2:)$reading"
exit $status
