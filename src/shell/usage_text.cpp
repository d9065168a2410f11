/*
 * Defines the program's usage message as one constant, joined at compile time from adjacent
 * literals, each of which carries its own line break.
 */
#include "shell/usage_text.h"

namespace kofferix {

const char* const kUsageText =
    "Usage: kofferix [DATAFILE] [... 2]\n"
    "       kofferix --check [DATAFILE] | --edit [DATAFILE] | --help | --version\n"
    "\n"
    "Keeps a master list of things to pack and prints a two-column check list for a trip.\n"
    "DATAFILE is the packing-data file (default KOFFERIX.DAT); when the command line ends in 2,\n"
    "reports go to the second printer port. Full manual: man kofferix\n";

}  // namespace kofferix
